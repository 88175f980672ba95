// One instance per program and close requests between processes, both in
// the user's runtime folder: a lock file held with flock for the life of
// the process (a crash releases it) and a Unix socket per main window.
#include "desktop_platform.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// The whole exchange with a peer, connecting to reading its answer. A
// program taking over asks up to 51 times 100 ms apart, and a frozen peer
// must not stretch that beyond about 6 s: a peer that left one request
// unanswered gets only a short wait afterwards. A request not answered in
// time still reaches the peer, which closes once it runs again.
constexpr int kRequestLimitMs = 150;
constexpr int kSilentPeerLimitMs = 5;
const QByteArray kCloseRequest = "close\n";
const QByteArray kCloseAnswer = "closing\n";
constexpr qint64 kMaxRequestBytes = 256;

// A file name from free text: '/' cannot appear in one.
QString FileNamePart(std::u16string_view text) {
    return QString::fromStdU16String(std::u16string(text)).replace(u'/', u'_');
}

} // namespace

// Only a lock held by another process means another instance: when no
// lock can be made at all (no private folder, no lock file), the program
// runs unguarded rather than exiting as if one were running.
bool DesktopPlatform::AcquireInstanceLock(std::u16string_view name) {
    std::u16string runtime = RuntimeDir();
    if (runtime.empty()) {
        return true;
    }
    QString path =
        QString::fromStdU16String(runtime) + u'/' + FileNamePart(name) + QStringLiteral(".lock");
    int descriptor = ::open(path.toLocal8Bit().constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        return true;
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const bool heldElsewhere = errno == EWOULDBLOCK;
        ::close(descriptor);
        return !heldElsewhere;
    }
    state_.instanceLocks.push_back(descriptor);
    return true;
}

namespace {

QString CloseSocketPath(const std::u16string& runtime, std::u16string_view className,
                        std::u16string_view title) {
    return QString::fromStdU16String(runtime) + u'/' + FileNamePart(className) + u'.' +
           FileNamePart(title) + QStringLiteral(".close");
}

} // namespace

bool DesktopPlatform::RequestClose(std::u16string_view className, std::u16string_view title) {
    std::u16string runtime = RuntimeDir();
    if (runtime.empty()) {
        return false;
    }
    QString path = CloseSocketPath(runtime, className, title);
    QDeadlineTimer deadline(state_.silentPeers.contains(path) ? kSilentPeerLimitMs
                                                              : kRequestLimitMs);
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(deadline.remainingTime())) {
        return false;
    }
    socket.write(kCloseRequest);
    if (!socket.waitForBytesWritten(deadline.remainingTime())) {
        return false;
    }
    // The peer answers once it has queued WM_CLOSE for its window.
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(deadline.remainingTime())) {
            state_.silentPeers.insert(path);
            return false;
        }
    }
    return socket.readLine() == kCloseAnswer;
}

bool DesktopPlatform::ListenForCloseRequests(HWND window, std::u16string_view className,
                                             std::u16string_view title) {
    std::u16string runtime = RuntimeDir();
    if (Find(window) == nullptr || runtime.empty()) {
        return false;
    }
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    QString path = CloseSocketPath(runtime, className, title);
    // A socket file left by a crashed run would refuse the name; the
    // instance lock keeps two live listeners of one program apart.
    QLocalServer::removeServer(path);
    if (!server->listen(path)) {
        return false;
    }
    QLocalServer* listener = server.get();
    QObject::connect(listener, &QLocalServer::newConnection, listener, [this, listener, window] {
        while (QLocalSocket* peer = listener->nextPendingConnection()) {
            QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            QObject::connect(peer, &QLocalSocket::readyRead, peer, [this, peer, window] {
                if (!peer->canReadLine()) {
                    // A request is one short line: a peer that sends more
                    // without a line end is dropped before it fills memory.
                    if (peer->bytesAvailable() > kMaxRequestBytes) {
                        peer->abort();
                    }
                    return;
                }
                if (peer->readLine() == kCloseRequest && core_->Post(window, WM_CLOSE, 0, 0)) {
                    peer->write(kCloseAnswer);
                    peer->flush();
                }
                peer->disconnectFromServer();
            });
        }
    });
    state_.closeServers[window] = std::move(server);
    return true;
}
