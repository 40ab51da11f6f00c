/*
 * Generic message-box strings, each translated through tr() under MessageTexts.
 */
#include "text/MessageTexts.h"

QString MessageTexts::unexpectedError()
{
    return tr("An unexpected error occurred.");
}

QString MessageTexts::confirmTitle()
{
    return tr("Confirm");
}
