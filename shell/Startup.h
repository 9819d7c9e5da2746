#pragma once
// Start-up: one instance per user, the data folders, the brand library and
// the default libraries, the injector database, the data module and the main
// window; the message loop; the libraries freed at the end.
#include <QLocalServer>
#include <QObject>
#include <QString>

#include <functional>

inline const QString OperatingSystemErrorText
    = QStringLiteral("This program required Windows 95/98/NT/2000/XP/Vista/7");
inline const QString VehicleDatabaseMissingText = QStringLiteral(
    "It is not possible to start the program, vehicle's database file missing.\nReinstall the program and try again.");

// The single-instance server "ZORTERN" of this user: the first start listens,
// a later one finds it, asks it to come to the front and ends.
class TSingleInstance : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TSingleInstance)

public:
    explicit TSingleInstance(const QString& name = QStringLiteral("ZORTERN"));
    ~TSingleInstance() override;

    // The server's full name: in the user's runtime folder.
    QString ServerName() const;
    // True when another instance listens and took the request to come forward.
    bool HandOver();
    // Listens (a stale server of a crashed run removed first); false, and
    // nothing removed, when something other than a socket holds the name.
    bool Listen();
    // Runs when a later start asks this instance to come forward.
    std::function<void()> OnActivate;

private:
    QString name;
    QLocalServer server;
};

// Loads the brand library, Baseset and Vehset and checks Injectors.fdn, in
// this order; the text of the first missing piece (nothing stays loaded
// then), or an empty text.
QString LoadProgramLibraries();
// Frees Baseset, the brand library and Vehset, in this order.
void FreeProgramLibraries();

// The whole program; the exit code (not 0 after a fatal start-up error).
int RunProgram(int argc, char** argv);
