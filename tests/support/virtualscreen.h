#ifndef MEMORANT_TESTS_VIRTUALSCREEN_H
#define MEMORANT_TESTS_VIRTUALSCREEN_H

#include <QProcess>
#include <QString>
#include <QStringList>

// An X display of the test's own (Xvfb, which picks a free display number itself). A test starts
// the real program on it and reads its windows from the X server, as a user would see them, so
// the program needs no hook for the test.
class VirtualScreen
{
public:
    VirtualScreen();
    ~VirtualScreen();

    // ":<number>", or empty when the server did not start; then error() tells why.
    QString display() const;
    QString error() const;
    // The top-level windows on the screen, "<type>\t<title>" each, as tools/topwindows.sh lists
    // them: "normal\tMemorant - [Learn words]", "dialog\tError".
    QStringList windows() const;
    // Waits until the screen shows window, a dialog window shows, or program ends, at most
    // timeoutMs; returns the windows seen last.
    QStringList waitForWindow(const QString &window, const QProcess &program, int timeoutMs) const;

private:
    QProcess server;
    QString name;
    QString failure;
};

#endif
