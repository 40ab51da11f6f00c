#pragma once

#include <QApplication>

// The application object. A failure that slips past a handler's own guard still ends up in
// an error box here instead of ending the program.
class FrontwiseApplication : public QApplication
{
    Q_OBJECT

public:
    FrontwiseApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
