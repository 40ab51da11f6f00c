#pragma once

#include <QApplication>
#include <QFont>

// The application object. A failure that slips past a handler's own guard still ends up in
// an error box here instead of ending the program.
class FrontwiseApplication : public QApplication
{
    Q_OBJECT

public:
    FrontwiseApplication(int& argc, char** argv);
    // The application font.
    static QFont deskFont();
    bool notify(QObject* receiver, QEvent* event) override;
};
