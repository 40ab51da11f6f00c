/*
 * Keeps a label and a remove button in step with a LocalCopy, with its texts written here through
 * tr. The label states when the copy was read and its size, or why none is kept or usable. A note
 * is added while the look-ups use the copy. The button asks before removing, warning first when
 * the copy is in use. Every change goes back through show, which re-reads the copy's state and
 * re-enables the button only when a copy exists.
 */
#include "screens/LocalCopyView.h"

#include "messages/HandlerGuard.h"
#include "messages/MessageBoxes.h"

#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

LocalCopyView::LocalCopyView(QLabel* label, QPushButton* remove, QWidget* boxParent)
    : QObject(boxParent), m_label(label), m_remove(remove), m_boxParent(boxParent)
{
    connect(m_remove, &QPushButton::clicked, this,
            [this] { HandlerGuard::run(m_boxParent, [this] { removeCopy(); }); });
}

void LocalCopyView::show(const LocalCopy& copy)
{
    m_copy = copy;
    m_remove->setEnabled(copy.exists());
    // The path tooltip is cleared here and set again in described only when the copy's facts could
    // be read.
    m_label->setToolTip(QString());
    QString text = described(copy);
    if (m_inUse)
        text += QLatin1Char(' ') + tr("The look-ups show the local copy now, as the practice "
                                      "database could not be reached at start-up.");
    m_label->setText(text);
}

QString LocalCopyView::described(const LocalCopy& copy)
{
    if (!copy.isKept())
        return tr("A local copy of the look-up tables is kept only for a practice database on a "
                  "server.");
    if (!copy.exists())
        return tr("No local copy of the look-up tables is kept for this practice database yet: "
                  "one is saved after each start that reads it.");
    const Result<LocalCopy::Facts> facts = copy.facts();
    // A failure to read the facts puts its own message in the label and leaves the tooltip empty.
    if (!facts)
        return facts.message();
    m_label->setToolTip(QDir::toNativeSeparators(copy.path()));
    // In the units a desk knows (kB, MB), not the binary ones (KiB, MiB).
    return tr("Local copy of the look-up tables: read %1, %2. It is offered when the practice "
              "database cannot be reached at start-up.")
        .arg(LocalCopy::shownTime(facts.value().readAt),
             QLocale().formattedDataSize(facts.value().bytes, 1, QLocale::DataSizeSIFormat));
}

void LocalCopyView::setInUse(bool inUse)
{
    m_inUse = inUse;
    // The copy remembered by the last show is shown again, so the in-use note appears or goes at
    // once.
    show(m_copy);
}

void LocalCopyView::removeCopy()
{
    if (!m_copy.exists()) {
        // A copy that has gone since it was shown needs no question: the label and button are only
        // refreshed.
        show(m_copy);
        return;
    }
    QString question = tr("Remove the local copy of the look-up tables? Until the next start that "
                          "reads the practice database, there is none to use when the server "
                          "cannot be reached.");
    // While the copy is in use, the question opens by saying that the look-ups keep showing it, so
    // removing it now does not take it from them.
    if (m_inUse)
        question = tr("The look-ups show the local copy now, as the practice database could not "
                      "be reached; they keep showing it until Frontwise ends.") +
                   QLatin1Char(' ') + question;
    // Removing cannot be undone while the server is out of reach: No is the safe answer.
    if (!MessageBoxes::confirmNoByDefault(m_boxParent, question))
        return;
    const Outcome removed = m_copy.remove();
    // A failed removal is reported, and the label is refreshed either way.
    if (!removed)
        MessageBoxes::error(m_boxParent, removed.message());
    show(m_copy);
}
