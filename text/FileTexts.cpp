/*
 * Turns a SystemFiles::Written result into the translatable end of a sentence that names the file.
 * The wording is chosen by the reason; None gives an empty string, and NotOrdinary and Other share
 * the closing text.
 */
#include "text/FileTexts.h"

QString FileTexts::writeFailure(const SystemFiles::Written& written)
{
    using Reason = SystemFiles::Reason;
    switch (written.reason) {
    case Reason::None:
        return QString();
    case Reason::DiskFull:
        return tr("the disk is full. Free some space on it (or ask whoever looks after this "
                  "computer), then try again.");
    case Reason::ReadOnly:
        return tr("its folder is on a disk that can only be read. Ask whoever looks after this "
                  "computer to make it writable, then try again.");
    case Reason::NoPermission:
        return tr("you may not write in its folder (%1). Ask whoever looks after this computer "
                  "for write access to it, then try again.")
            .arg(written.detail);
    case Reason::NotOrdinary:
    case Reason::Other:
        break;
    }
    // NotOrdinary gets a fixed phrase, while Other shows written.detail as it is. For example, a
    // detail of "access denied" becomes "access denied. Try again; if it keeps failing, …".
    return tr("%1. Try again; if it keeps failing, ask whoever looks after this computer.")
        .arg(written.reason == Reason::NotOrdinary ? tr("it is not an ordinary file")
                                                   : written.detail);
}
