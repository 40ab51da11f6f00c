#pragma once

#include <QCoreApplication>
#include <QString>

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
    static QString termAndTitle(const QString& term, const QString& title);
    static QString didYouMean(const QString& title);
    static QString tooUnspecific(const QString& line);
    static QString listRange(const QString& range);
    static QString pin();
    static QString unpin();
    static QString pinned();
    static QString recent();

    static QString storeColumn();
    static QString storeCount(qsizetype count, const QString& typed);

    // The user guide at `path` is missing.
    static QString guideMissing(const QString& path);
};
