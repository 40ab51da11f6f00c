#pragma once

#include <QApplication>
#include <QFont>

// The application object: the program's name, icon and font. Failures in event handlers are
// caught by each handler's own guard (HandlerGuard), before they could reach Qt's code.
class FrontwiseApplication : public QApplication
{
    Q_OBJECT

public:
    FrontwiseApplication(int& argc, char** argv);
    // The application font.
    static QFont deskFont();
};
