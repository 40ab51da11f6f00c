#include "app/FeatureGate.h"

#include "database/LoadAdvice.h"
#include "dialogs/MessageBoxes.h"

#include <QString>

bool FeatureGate::check(QWidget* parent) const
{
    if (m_open)
        return true;
    if (!m_loadFailure) {
        // Restarting and answering Yes cannot mend a wrong setting or a missing driver.
        MessageBoxes::error(parent,
                            QStringLiteral("This function requires Advanced Pellora Features to "
                                           "be enabled, but the practice database could not be "
                                           "opened at start-up. ") +
                                LoadAdvice::after(m_loadFailure));
        return false;
    }
    MessageBoxes::error(
        parent, QStringLiteral("This function requires Advanced Pellora Features to be enabled. "
                               "Please restart Frontwise to continue, and when prompted, click "
                               "\"Yes\"."));
    return false;
}
