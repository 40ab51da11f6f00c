/*
 * Builds the strings the look-up screens show from code, each passed through tr() so it can be
 * translated. Most methods return one fixed phrase, and the count methods choose a sentence from
 * the count and from whether anything was typed. codeEntry, codePlacement and storeDetails return
 * lists of paragraphs in which '\r' starts a further line and '\t' separates a label from its
 * value, and storeDetailsText flattens those same lists into plain newline-separated lines.
 * medicalAidDetailsText reads a flat list of fields in a fixed label order, so its labels and the
 * fields have to stay in step. None of the functions keeps any state.
 */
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

// A match count of zero only says "no match" when text was typed; with an empty search it falls
// through to the plural form, "0 medical aids". %1 is used without L, so there is no locale digit
// grouping, unlike codeCount.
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

// A null key gives the no-key sentence, and only a non-null key is dereferenced. The key line and
// the two table lines are joined by carriage returns.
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

// With `waits`, nothing found yet and something typed, the waiting sentence is shown instead of
// "No codes match", because the match may only appear once the search is ready. Otherwise the
// count is shown, with the preparing suffix added when `preparing` is set. For example, count 1234
// and preparing in an English locale gives "1,234 codes (preparing the search …)", since %L1
// groups digits by locale.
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
    // The second argument to tr() is a note for translators and is not shown on screen.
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

// There are three cases: no value gives the bare name, an empty value gives "(no EDI code)", and
// any other value is shown as the code.
QString LookupTexts::medicalAidLine(const QString& name, const std::optional<QString>& telltaleCode)
{
    if (!telltaleCode)
        return name;
    return telltaleCode->isEmpty() ? tr("%1 (no EDI code)").arg(name)
                                   : tr("%1 (EDI code %2)").arg(name, *telltaleCode);
}

QString LookupTexts::closedDown(const QString& group)
{
    return tr("There are no longer any %1 stores in operation. All stores listed in this "
              "directory are inactive and no longer open to the public.")
        .arg(group);
}

QString LookupTexts::layTermNote(const LayTerms::Note& note)
{
    using Why = LayTerms::Note::Why;
    const QString name = QDir::toNativeSeparators(note.path);
    switch (note.why) {
    case Why::NotOrdinary:
        return tr("%1 is not an ordinary file: its patient's words are not used.").arg(name);
    case Why::NotRead:
        // NotRead leaves the switch so that it shares the read-failure sentence after it, which
        // also covers any value the switch does not name.
        break;
    case Why::Cut:
        // The first arg() fills %1 with the name, and the next arg() fills both occurrences of %2,
        // the lowest marker left. The integer division rounds a limit that is not a whole number
        // of MiB down.
        return tr("%1 is larger than %2 MB: only its first %2 MB of patient's words are used.")
            .arg(name)
            .arg(LayTerms::kMaxBytes / (1024 * 1024));
    case Why::TooMany:
        return tr("%1 holds more patient's words than the %L2 the search takes: %L3 of them are "
                  "not used.")
            .arg(name)
            .arg(LayTerms::kMaxTerms)
            .arg(note.skipped);
    }
    return tr("%1 could not be read (%2): its patient's words are not used.")
        .arg(name, note.detail);
}

QString LookupTexts::selectedCodeLabel()
{
    return tr("Selected Code:");
}

QString LookupTexts::chapterLabel()
{
    return tr("Chapter:");
}

QString LookupTexts::blockLabel()
{
    return tr("Block:");
}

QStringList LookupTexts::codeEntry(const IcdCodes::Entry& entry)
{
    // The heading ends with '\r', which puts a break after it. Each title adds a code paragraph
    // and a description paragraph, so an entry with no titles gives the heading alone.
    QStringList paragraphs = {tr("ICD-10 Code Index") + u'\r'};
    for (const QString& title : entry.titles) {
        paragraphs << selectedCodeLabel() + u'\t' + entry.code
                   << tr("Description:") + u'\t' + title;
    }
    return paragraphs;
}

QStringList LookupTexts::codePlacement(const IcdCodes::Placement& placement)
{
    const IcdChapters::Placement& place = placement.chapter;
    // The chapter line is always present, for example "<chapter> <title> (<first>-<last>)". The
    // block, category and note lines after it depend on their own data.
    QStringList paragraphs = {chapterLabel() + u'\t' +
                              tr("%1 %2 (%3-%4)")
                                  .arg(place.chapter, place.chapterRange.title,
                                       place.chapterRange.first, place.chapterRange.last)};
    if (!place.block.title.isEmpty()) {
        paragraphs
            << blockLabel() + u'\t' +
                   tr("%1-%2 %3").arg(place.block.first, place.block.last, place.block.title);
    }
    // The category's title is appended only when one is known; otherwise the bare category is
    // shown.
    if (!placement.category.isEmpty()) {
        paragraphs << tr("Category:") + u'\t' +
                          (placement.categoryTitle.isEmpty()
                               ? placement.category
                               : tr("%1 %2").arg(placement.category, placement.categoryTitle));
    }
    if (placement.divided) {
        paragraphs << tr("Note:") + u'\t' +
                          tr("%1 is divided into more specific codes in this list: too "
                             "unspecific to claim. Choose one of the codes under it.")
                              .arg(placement.code);
    }
    return paragraphs;
}

namespace {

QStringList storeBlock(const StoreDetail& store)
{
    QStringList paragraphs;
    // The closure line comes first and ends with '\r', which sets it apart from the store's name
    // line.
    if (store.closed)
        paragraphs << LookupTexts::tr("This store is no longer in operation") + u'\r';
    // A code of no known group is all there is to say of it.
    const QString group = store.groupName == store.groupCode
                              ? store.groupCode
                              : LookupTexts::tr("%1 (%2)").arg(store.groupName, store.groupCode);
    // The " \t" separator puts a space before the tab, which storeDetailsText turns back into a
    // single space. The leading '\r' on the address paragraph separates it from the lines above,
    // and " \r" puts the address text on a line of its own under its label.
    paragraphs << LookupTexts::tr("Store Name:") + QStringLiteral(" \t") + store.name
               << LookupTexts::tr("Branch Code:") + QStringLiteral(" \t") + store.branchCode
               << LookupTexts::tr("Buying Group:") + QStringLiteral(" \t") + group
               << LookupTexts::tr("Practice No:") + QStringLiteral(" \t") + store.practiceNo
               << u'\r' + LookupTexts::tr("Store Address:") + QStringLiteral(" \r") + store.address;
    return paragraphs;
}

} // namespace

QStringList LookupTexts::storeDetails(const QList<StoreDetail>& stores)
{
    QStringList paragraphs;
    for (qsizetype i = 0; i < stores.size(); ++i) {
        // Each store after the first is preceded by a separator paragraph, with '\r' on both sides
        // so it stands apart from the blocks around it.
        if (i > 0)
            paragraphs << QStringLiteral("\r\u2014 ") + tr("Another store with the same name") +
                              QStringLiteral(" \u2014\r");
        paragraphs << storeBlock(stores.at(i));
    }
    return paragraphs;
}

QString LookupTexts::storeDetailsText(const QList<StoreDetail>& stores)
{
    // The box's carriage returns and tabs become plain lines, each without a dangling space.
    QStringList lines;
    for (const QString& paragraph : storeDetails(stores)) {
        // For example, "\rStore Address: \r12 Main Rd" splits into "", "Store Address: " and "12
        // Main Rd". Trimming removes the trailing space, and the empty first piece is dropped.
        for (QString line : paragraph.split(QLatin1Char('\r'))) {
            // This turns "Store Name: \tCorner" into "Store Name: Corner" before trimming.
            line.replace(QLatin1String(" \t"), QLatin1String(" "));
            line = line.trimmed();
            if (!line.isEmpty())
                lines << line;
        }
    }
    return lines.join(QLatin1Char('\n'));
}

QString LookupTexts::medicalAidDetailsText(const MedicalAidDetails& details)
{
    // Each label with the boxes beside it, in detailColumns() order.
    struct Labelled
    {
        QString label;
        qsizetype boxes;
    };
    const QList<Labelled> labels = {
        {tr("Administrator"), 1},    {tr("Period"), 1},         {tr("Contracted"), 1},
        {tr("Physical Address"), 6}, {tr("Postal Address"), 6}, {tr("Contact Person"), 1},
        {tr("Email Address"), 1},    {tr("Phone Number"), 1},   {tr("Fax Number"), 1},
        {tr("EDI Code"), 1},
    };

    QStringList lines = {details.name};
    // The field index keeps running across labels, so the ten labels take twenty fields in turn.
    // Administrator is field 0, Physical Address takes fields 3–8, Postal Address takes 9–14, and
    // EDI Code is field 19.
    qsizetype field = 0;
    for (const Labelled& labelled : labels) {
        QStringList values;
        for (qsizetype box = 0; box < labelled.boxes; ++box, ++field) {
            const QString value = details.fields.value(field).trimmed();
            if (!value.isEmpty())
                values << value;
        }
        // Empty boxes are skipped before joining. For example, address boxes "12 Main Rd", "" and
        // "Durban" give "Physical Address: 12 Main Rd, Durban".
        const QString value = values.join(QLatin1String(", "));
        // An empty box leaves its label bare, without a trailing space.
        lines << (value.isEmpty() ? QString(labelled.label + QLatin1Char(':'))
                                  : QString(labelled.label + QLatin1String(": ") + value));
    }
    return lines.join(QLatin1Char('\n'));
}

QString LookupTexts::storeLine(const Stores& stores, qsizetype row, bool withGroup)
{
    // A row outside the list gives an empty string instead of reading past the end.
    if (row < 0 || row >= stores.rowCount())
        return QString();
    QString text = stores.name(row);
    const QString group = withGroup ? stores.groupNameOf(row) : QString();
    // The group is added only when `withGroup` is set and the row's group name is not empty. The
    // result can then be marked closed, giving for example "Corner – Group (closed)".
    if (!group.isEmpty())
        text = tr("%1 \u2013 %2", "a store and its buying group").arg(text, group);
    if (stores.isClosed(row))
        text = tr("%1 (closed)", "a store no longer trading").arg(text);
    return text.trimmed();
}
