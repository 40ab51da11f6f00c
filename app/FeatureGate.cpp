#include "app/FeatureGate.h"

#include "dialogs/MessageBoxes.h"

#include <QString>

bool FeatureGate::check(QWidget* parent) const
{
    if (m_open)
        return true;
    MessageBoxes::error(
        parent, QStringLiteral("This function requires Advanced Pellora Features to be enabled. "
                               "Please restart Frontwise to continue, and when prompted, click "
                               "\"Yes\"."));
    return false;
}
