#pragma once

#include <QObject>

class QAbstractItemView;
class QLineEdit;

// The keys every find box above a list answers besides typing: Esc empties it (and so shows
// the whole list again), the Down arrow moves into the list, on its first row when no row is
// chosen yet, as the arrow keys inside the list would choose it. Narrowing the list is the
// screen's own business, on the box's textChanged.
class FindBox : public QObject
{
public:
    FindBox(QLineEdit* box, QAbstractItemView* list);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void enterList();

    QLineEdit* m_box;
    QAbstractItemView* m_list;
};
