#pragma once

#include "practice/RowPrefixIndex.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>

// The find-as-you-type rule shared by every list. A row matches a query when every word of the
// query starts a word of the row's text (so "diab retin" finds "Diabetic retinopathy"), or when
// the query, read as a code, starts one of the row's codes ignoring case and punctuation ("h52."
// finds "H52.1"). Matches come back in table order, the order the list shows its rows.
// Built once (off the GUI thread if need be), then only read: any thread may call find().
class RowFinder
{
public:
    // When a query counts as a code: an ICD-10 code is typed as one run of letters, digits and
    // dots, whereas branch and practice numbers may be written any way ("GW 008").
    enum class CodeQuery
    {
        OneRun,
        AnyText,
    };

    RowFinder() = default;
    // `textOf` gives the text whose words are searched, `codesOf` the codes, for each row.
    RowFinder(qsizetype rowCount, const std::function<QString(qsizetype row)>& textOf,
              const std::function<QStringList(qsizetype row)>& codesOf, CodeQuery codeQuery);

    qsizetype rowCount() const { return m_rowCount; }

    // The matching rows, ascending. A query without letters or digits matches every row.
    QList<qsizetype> find(QStringView query) const;

private:
    qsizetype m_rowCount = 0;
    RowPrefixIndex m_words;
    RowPrefixIndex m_codes;
    CodeQuery m_codeQuery = CodeQuery::AnyText;
};
