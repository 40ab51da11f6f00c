#include "app/FeatureGate.h"

#include "text/DeskTexts.h"
#include "messages/MessageBoxes.h"

#include <QString>

bool FeatureGate::check(QWidget* parent) const
{
    if (m_open)
        return true;
    MessageBoxes::error(parent, DeskTexts::featuresOff(m_loadFailure));
    return false;
}
