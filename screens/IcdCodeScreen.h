#pragma once

#include "core/BackgroundTask.h"
#include "core/Result.h"
#include "practice/IcdCodes.h"
#include "screens/TableRowsModel.h"

#include <QSet>
#include <QWidget>
#include <memory>

class CodeMemory;
class PracticeData;
class QAction;
class QTimer;
class QUrl;
class Table;

namespace Ui {
class IcdCodeScreen;
}

// The ICD-10 code browser: the diagnosis codes of the practice database with their titles on
// the left, narrowed and ranked as the user types into the find box above them (with a count,
// and what matched marked), and on the right the entry of the code chosen, by click, Enter or
// the arrow keys, with where it stands in the classification (its chapter and block as links
// that list their codes). With the find box empty, the
// codes the desk pinned and those it used last lead the list, marked (`memory`). Its .ui object
// names are the external contract used by tests and automation.
class IcdCodeScreen : public QWidget
{
    Q_OBJECT

public:
    IcdCodeScreen(const PracticeData& practiceData, CodeMemory& memory, QWidget* parent = nullptr);
    // Waits for a search still being built: it reads the practice data.
    ~IcdCodeScreen() override;

    // Shows every code, in table order, with an empty find box, nothing selected and no edits;
    // throws a Failure when it cannot. The table is listed, and its search built in the
    // background, only when it is not the one listed last time. The entry shown on the right
    // stays as it was.
    void listCodes();

signals:
    void closeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showSelectedCode();
    qsizetype selectedRow() const;
    QList<TableRowsModel::Column> columns();
    // Every selected code, one "code<TAB>title" line each, in list order.
    void copySelectedCode();
    void pinSelectedCode();
    // The menu offers to unpin a pinned code, to pin any other.
    void namePinFor(const QString& code);
    void selectionMoved();
    // The selected code counts as used: it joins the recent codes (not a category divided
    // further, which is no code to claim).
    void rememberSelectedCode();
    void remember(const QString& code);
    // The chapter and block of the entry shown, as links that list their codes.
    void linkRanges();
    void showRange(const QUrl& link);
    // A title as its line shows it: with the term or guess that found it.
    QString shownTitle(qsizetype row) const;
    QString spokenLine(qsizetype row) const;
    QString selectedCode() const;
    void showLeadingLines();
    void narrow();
    void showCount();
    void buildSearch();
    void searchBuilt(Result<IcdCodes> built);

    std::unique_ptr<Ui::IcdCodeScreen> ui;
    const PracticeData& m_practiceData;
    CodeMemory& m_memory;
    QAction* m_pin = nullptr;
    TableRowsModel* m_list = nullptr;
    // The table listed; it can find once its search is built, and the whole list shows
    // meanwhile.
    IcdCodes m_codes;
    BackgroundTask m_building;
    // What the last search found besides its rows: the terms and guesses its lines show.
    IcdCodes::Found m_found;
    QSet<qsizetype> m_guesses; // the table rows of the lines marked as guesses
    // What the count said last, so a screen reader hears it only when it changes.
    QString m_spokenCount;
    bool m_toldLayTermNotes = false;
    // The table row selected when the mouse button went down (-1: none).
    qsizetype m_selectedAtPress = -1;
};
