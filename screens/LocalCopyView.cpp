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
    m_label->setToolTip(QString());
    if (!copy.isKept()) {
        m_label->setText(QStringLiteral("A local copy of the look-up tables is kept only for a "
                                        "practice database on a server."));
        return;
    }
    if (!copy.exists()) {
        m_label->setText(QStringLiteral("No local copy of the look-up tables is kept for this "
                                        "practice database yet: one is saved after each start "
                                        "that reads it."));
        return;
    }
    const Result<LocalCopy::Facts> facts = copy.facts();
    if (!facts) {
        m_label->setText(facts.message());
        return;
    }
    m_label->setText(QStringLiteral("Local copy of the look-up tables: read %1, %2. It is "
                                    "offered when the practice database cannot be reached at "
                                    "start-up.")
                         .arg(LocalCopy::shownTime(facts.value().readAt),
                              QLocale().formattedDataSize(facts.value().bytes)));
    m_label->setToolTip(QDir::toNativeSeparators(copy.path()));
}

void LocalCopyView::removeCopy()
{
    if (!m_copy.exists()) {
        show(m_copy);
        return;
    }
    if (!MessageBoxes::confirm(m_boxParent,
                               QStringLiteral("Remove the local copy of the look-up tables? Until "
                                              "the next start that reads the practice database, "
                                              "there is none to use when the server cannot be "
                                              "reached.")))
        return;
    const Outcome removed = m_copy.remove();
    if (!removed)
        MessageBoxes::error(m_boxParent, removed.message());
    show(m_copy);
}
