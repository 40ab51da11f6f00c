/*
 * Lets a practice feature go ahead, or shows the features-off message that fits the start-up
 * failure and returns false.
 */
#include "app/FeatureGate.h"

#include "messageboxes/MessageBoxes.h"
#include "text/DatabaseTexts.h"

#include <QString>

bool FeatureGate::check(QWidget* parent) const
{
    if (m_open)
        return true;
    MessageBoxes::error(parent, DatabaseTexts::featuresOff(m_loadFailure));
    return false;
}
