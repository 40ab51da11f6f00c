#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QString>

class QAbstractItemView;
class QLabel;
class QLineEdit;

// The keys every find box above a list answers besides typing: Esc empties it (and so shows
// the whole list again; an empty box leaves Esc to the screen, which closes), the Down arrow
// moves into the list, on its first row when no row is chosen yet, as the arrow keys inside the
// list would choose it, and Enter opens the chosen line, or the top one when none is chosen, as
// Enter in the list opens it. While something is typed the top line is chosen as soon as the
// list shows what it found, and a letter typed in the list goes on in the box. Narrowing the
// list is the screen's own business, on the box's textChanged.
class FindBox : public QObject
{
    Q_DECLARE_TR_FUNCTIONS(FindBox)

public:
    FindBox(QLineEdit* box, QAbstractItemView* list);

    // The line under the list saying how many lines it shows, or that none match: what it says
    // is also the box's accessible description, so a screen reader on the box hears it change.
    void setCountLabel(QLabel* label);
    void showCount(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool boxKey(QEvent* event);
    bool listKey(QEvent* event);
    void enterList();
    void openLine();
    // The top line chosen, when something is typed and no line is.
    void chooseTopLine();

    QLineEdit* m_box;
    QAbstractItemView* m_list;
    QPointer<QLabel> m_count;
};
