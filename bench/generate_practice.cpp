// Writes a SQLite practice file at a scale factor, for the benchmarks or to try the program on
// a practice of real size:
//   generate_practice <scale> <file>
// Scale 1: 41,000 ICD-10 codes and 200,000 stock rows; scale 10 ten times as many.

#include "bench/PracticeGenerator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    bool ok = arguments.size() == 3;
    const int scale = ok ? arguments.at(1).toInt(&ok) : 0;
    if (!ok || scale < 1) {
        std::fprintf(stderr, "usage: generate_practice <scale, 1 or more> <file>\n");
        return 2;
    }
    const PracticeGenerator generator(scale);
    QElapsedTimer timer;
    timer.start();
    const Outcome written = generator.write(arguments.at(2));
    if (!written) {
        std::fprintf(stderr, "%s\n", qPrintable(written.message()));
        return 1;
    }
    std::printf("%s: scale %d, %lld codes, %lld stock rows, written in %.1f s\n",
                qPrintable(arguments.at(2)), scale, qlonglong(generator.codeCount()),
                qlonglong(generator.stockCount()), timer.elapsed() / 1000.0);
    return 0;
}
