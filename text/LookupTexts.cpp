#include "text/LookupTexts.h"

#include <QDir>

QString LookupTexts::copy()
{
    return tr("Copy");
}

QString LookupTexts::clearSearch()
{
    return tr("Clear the search");
}

QString LookupTexts::medicalAidColumn()
{
    return tr("Medical aid");
}

QString LookupTexts::medicalAidCount(qsizetype count, const QString& typed)
{
    if (count == 0 && !typed.isEmpty())
        return tr("No medical aids match \u201c%1\u201d.").arg(typed);
    if (count == 1)
        return tr("1 medical aid");
    return tr("%1 medical aids").arg(count);
}

QString LookupTexts::nothingSaved()
{
    return tr("Nothing on this screen is saved to the practice database.");
}

QString LookupTexts::aidKeyEntry()
{
    return tr("Medical Aid Key in Pellora");
}

QString LookupTexts::copyDetailsEntry()
{
    return tr("Copy Details");
}

QString LookupTexts::aidKey(const QString* key)
{
    return (key ? tr("Medical Aid Key: %1").arg(*key)
                : tr("Medical Aid Key: no key is recorded for this aid")) +
           QStringLiteral("\r") + tr("Pellora Database Relay 1: dbo.sec_MedicalAid") +
           QStringLiteral("\r") + tr("Pellora Database Relay 2: dbo.sec_MedicalAidPlans");
}

QString LookupTexts::codeColumn()
{
    return tr("Code");
}

QString LookupTexts::titleColumn()
{
    return tr("Title");
}

QString LookupTexts::codeCount(qsizetype count, const QString& typed, bool preparing, bool waits)
{
    if (waits && count == 0 && !typed.isEmpty())
        return tr("Finding \u201c%1\u201d once the search is prepared \u2026").arg(typed);
    const QString said = count == 0 && !typed.isEmpty()
                             ? tr("No codes match \u201c%1\u201d.").arg(typed)
                             : (count == 1 ? tr("1 code") : tr("%L1 codes").arg(count));
    return preparing ? tr("%1 (preparing the search \u2026)").arg(said) : said;
}

QString LookupTexts::preparingSearch()
{
    return tr("Preparing the search \u2026");
}

QString LookupTexts::findCode()
{
    return tr("Find a code, or words of its title");
}

QString LookupTexts::termAndTitle(const QString& term, const QString& title)
{
    return tr("%1 \u2192 %2", "a patient's term and the title it found").arg(term, title);
}

QString LookupTexts::didYouMean(const QString& title)
{
    return tr("Did you mean %1?").arg(title);
}

QString LookupTexts::tooUnspecific(const QString& line)
{
    return tr("%1, too unspecific to claim: choose a code under it").arg(line);
}

QString LookupTexts::listRange(const QString& range)
{
    return tr("List the codes %1").arg(range);
}

QString LookupTexts::pin()
{
    return tr("Pin to the top");
}

QString LookupTexts::unpin()
{
    return tr("Unpin");
}

QString LookupTexts::pinned()
{
    return tr("Pinned");
}

QString LookupTexts::recent()
{
    return tr("Recent");
}

QString LookupTexts::storeColumn()
{
    return tr("Store");
}

QString LookupTexts::storeCount(qsizetype count, const QString& typed)
{
    if (count == 0 && !typed.isEmpty())
        return tr("No stores match \u201c%1\u201d.").arg(typed);
    if (count == 0)
        return tr("No stores in this group.");
    if (count == 1)
        return tr("1 store");
    return tr("%1 stores").arg(count);
}

QString LookupTexts::guideMissing(const QString& path)
{
    return tr("The user guide could not be found: %1 is missing. Installing Frontwise again puts "
              "it back.")
        .arg(QDir::toNativeSeparators(path));
}
