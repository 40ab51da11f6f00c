// Built into every program of a MinGW build, before main runs.
//
// GCC on MinGW keeps thread_local objects in emulated TLS, and when a thread ends, winpthreads
// may free that storage before it runs the objects' destructors. Qt's regular expressions keep
// a thread_local JIT stack whose destructor then frees whatever the freed memory holds, so any
// thread that ran a JIT-compiled match (the log's secret filter, a driver's error text) can
// crash as it ends, at random. Without the JIT, PCRE2 interprets the pattern and that
// thread_local is never made; the patterns here are short and their subjects are lines.
#include <QByteArray>
#include <QtGlobal>

namespace {

void matchRegexesWithoutJit()
{
    qputenv("QT_ENABLE_REGEXP_JIT", QByteArrayLiteral("0"));
}

} // namespace

Q_CONSTRUCTOR_FUNCTION(matchRegexesWithoutJit)
