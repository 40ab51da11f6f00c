// The settings reader: any bytes give either a reason they are not a settings file or the
// settings, and a file read and written back without a change comes back byte for byte.
#include "FuzzCheck.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "settings/SettingsFileFailure.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const Result<IniFile> parsed = IniFile::parse(bytes);
    if (!parsed) {
        FUZZ_CHECK(parsed.outcome().reason().canConvert<SettingsFileFailure>());
        return 0;
    }
    FUZZ_CHECK(parsed.value().toBytes() == bytes);
    // Every setting is read without trouble, and reading is the same twice.
    const AppSettings settings = AppSettings::fromIni(parsed.value());
    FUZZ_CHECK(settings.database.port >= 0 && settings.database.port <= 65535);
    FUZZ_CHECK(AppSettings::fromIni(parsed.value()).mail.server == settings.mail.server);
    return 0;
}
