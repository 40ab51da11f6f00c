/*
 * Keeps a label and a remove button in step with a LocalCopy. The label gives the copy's read time
 * and size, or why there is none, and the button removes the copy only after the user says yes.
 * Every change, including setInUse and each removal attempt, goes back through show, so the label
 * and button always match the copy last shown.
 */
#include "screens/LocalCopyPanel.h"

#include "messageboxes/HandlerGuard.h"
#include "messageboxes/MessageBoxes.h"
#include "text/DatabaseTexts.h"
#include "text/LocalCopyTexts.h"

#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

LocalCopyPanel::LocalCopyPanel(QLabel* label, QPushButton* remove, QWidget* boxParent)
    : QObject(boxParent), m_label(label), m_remove(remove), m_boxParent(boxParent)
{
    connect(m_remove, &QPushButton::clicked, this,
            [this] { HandlerGuard::run(m_boxParent, [this] { removeCopy(); }); });
}

void LocalCopyPanel::show(const LocalCopy& copy)
{
    m_copy = copy;
    m_remove->setEnabled(copy.exists());
    // The tooltip is cleared first, so only a copy whose facts could be read gets its path as the
    // tooltip, set in described.
    m_label->setToolTip(QString());
    QString text = described(copy);
    if (m_inUse)
        text += QLatin1Char(' ') + LocalCopyTexts::inUseNow();
    m_label->setText(text);
}

QString LocalCopyPanel::described(const LocalCopy& copy)
{
    if (!copy.isKept())
        return LocalCopyTexts::keptOnlyForServer();
    if (!copy.exists())
        return LocalCopyTexts::noneYet();
    const Result<LocalCopy::Facts> facts = copy.facts();
    // When the facts cannot be read, the label gives the reason and no path tooltip is set.
    if (!facts)
        return DatabaseTexts::told(facts);
    m_label->setToolTip(QDir::toNativeSeparators(copy.path()));
    return LocalCopyTexts::kept(facts.value().readAt, facts.value().bytes);
}

void LocalCopyPanel::setInUse(bool inUse)
{
    m_inUse = inUse;
    show(m_copy);
}

void LocalCopyPanel::removeCopy()
{
    // If the copy is already gone since it was shown, the label and button are refreshed instead
    // of asking.
    if (!m_copy.exists()) {
        show(m_copy);
        return;
    }
    // Removing cannot be undone while the server is out of reach: No is the safe answer.
    if (!MessageBoxes::confirmNoByDefault(m_boxParent, LocalCopyTexts::removeCopy(m_inUse)))
        return;
    const Outcome removed = m_copy.remove();
    if (!removed)
        MessageBoxes::error(m_boxParent, DatabaseTexts::told(removed));
    // The label and button are refreshed whether or not the removal worked, so they show what is
    // on disk.
    show(m_copy);
}
