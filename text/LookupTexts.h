#pragma once

#include "practice/IcdCodes.h"
#include "practice/LayTerms.h"
#include "practice/MedicalAids.h"
#include "practice/Stores.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <optional>

// What the look-up screens say from code (the rest is in their forms): the medical aid list and
// detail, the ICD-10 code browser, the store directory, the find boxes and the user guide.
class LookupTexts
{
    Q_DECLARE_TR_FUNCTIONS(LookupTexts)

public:
    // Shared by the lists.
    static QString copy();
    static QString clearSearch();

    static QString medicalAidColumn();
    // A line of the medical aid list: the name, with the EDI code beside it where another aid
    // has the same name (`telltaleCode`, empty where none is recorded).
    static QString medicalAidLine(const QString& name, const std::optional<QString>& telltaleCode);
    // An aid's details as plain text, to paste into a claim, a letter or an e-mail: the name,
    // then one "Label: value" line for each label of the detail screen ("Administrator: ...").
    // The six lines of an address share its label and are joined by ", ", empty lines left out.
    static QString medicalAidDetailsText(const MedicalAidDetails& details);
    // How many aids the list shows; none match what was `typed`.
    static QString medicalAidCount(qsizetype count, const QString& typed);
    static QString nothingSaved();
    static QString aidKeyEntry();
    static QString copyDetailsEntry();
    // The aid's key (none recorded: empty) and the practice database tables it comes from.
    static QString aidKey(const QString* key);

    static QString codeColumn();
    static QString titleColumn();
    // How many codes the list shows for what was `typed`, while the search is `preparing`; one
    // that `waits` for it finds nothing before.
    static QString codeCount(qsizetype count, const QString& typed, bool preparing, bool waits);
    static QString preparingSearch();
    static QString findCode();
    // The detail of a code as the detail box shows it, one paragraph a line: the index's
    // heading, then the code and each title the table holds for it ...
    static QStringList codeEntry(const IcdCodes::Entry& entry);
    // ... and where it stands: chapter, block, category, and a note on a code too unspecific
    // to claim.
    static QStringList codePlacement(const IcdCodes::Placement& placement);
    // The labels of those lines, without their tab: the box lines its text up after the first,
    // and links the ranges on the lines of the other two.
    static QString selectedCodeLabel();
    static QString chapterLabel();
    static QString blockLabel();
    // Why a lay-terms file's patient's words are not used, or not all of them.
    static QString layTermNote(const LayTerms::Note& note);
    static QString termAndTitle(const QString& term, const QString& title);
    static QString didYouMean(const QString& title);
    static QString tooUnspecific(const QString& line);
    static QString listRange(const QString& range);
    static QString pin();
    static QString unpin();
    static QString pinned();
    static QString recent();

    static QString storeColumn();
    // A store's detail as the detail box shows it: a closure line where the store no longer
    // trades, then its name, branch code, group, practice number and address. Stores with the
    // same name follow, set apart under a line saying so, each with its own closure line. A
    // carriage return inside a paragraph starts a further one, as the box shows it.
    static QStringList storeDetails(const QList<StoreDetail>& stores);
    // The line the store list shows for a row: the name, the group's name where the list holds
    // every group (`withGroup`), and "closed" for a store no longer trading.
    static QString storeLine(const Stores& stores, qsizetype row, bool withGroup);
    // The same as plain lines, to paste elsewhere.
    static QString storeDetailsText(const QList<StoreDetail>& stores);
    // Above the stores of a buying group none of whose stores trades any more.
    static QString closedDown(const QString& group);
    static QString storeCount(qsizetype count, const QString& typed);

    // The user guide at `path` is missing.
    static QString guideMissing(const QString& path);
};
