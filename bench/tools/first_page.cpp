// The first page shown in a pane, as a screen of the program shows it: a window with a page
// placeholder, the real browser-view factory (which loads the browser module at the first use
// of a pane), and a page of a local HTTP server. Started by bench/bench_start.py on the same
// X display as the program; prints one JSON object:
//   first_page_ms   from the first use of the pane to the page loaded (module, engine, page)
//   second_page_ms  the next page in the same pane
//   rss_before_mb   resident memory with the window shown, before the first use
//   rss_after_mb    resident memory after the first page
//   module_mapped   whether the web engine's library was in the process before the first use
#include "net/WebEngineView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace {

double residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

bool engineMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

// Answers every request with a small page.
class PageServer : public QTcpServer {
public:
    PageServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [s] {
                    if (!s->readAll().contains("\r\n\r\n"))
                        return;
                    const QByteArray body = "<html><body><h3>OLT console</h3><p>READY</p></body></html>";
                    s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: "
                             + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    s->disconnectFromHost();
                });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
};

} // namespace

int main(int argc, char *argv[])
{
    // As the program does (src/app/main.cpp: no OpenGL share context at start).
    QApplication app(argc, argv);
    PageServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 1;
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort());

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *placeholder = new QWidget(&window);
    layout->addWidget(placeholder);
    window.resize(900, 600);
    window.show();
    qvt::net::WebEngineViewFactory factory(30000);
    const auto view = factory.create(placeholder);

    QJsonObject out;
    QTimer::singleShot(300, [&] {
        out.insert(QStringLiteral("module_mapped"), engineMapped());
        out.insert(QStringLiteral("rss_before_mb"), residentMb());
        try {
            QElapsedTimer t;
            t.start();
            view->loadAndWait(QUrl(base + QStringLiteral("/first")));
            out.insert(QStringLiteral("first_page_ms"), double(t.nsecsElapsed()) / 1e6);
            out.insert(QStringLiteral("rss_after_mb"), residentMb());
            t.restart();
            view->loadAndWait(QUrl(base + QStringLiteral("/second")));
            out.insert(QStringLiteral("second_page_ms"), double(t.nsecsElapsed()) / 1e6);
            out.insert(QStringLiteral("body"), view->bodyText());
        } catch (const std::exception &e) {
            out.insert(QStringLiteral("error"), QString::fromUtf8(e.what()));
        }
        QTextStream(stdout) << QJsonDocument(out).toJson(QJsonDocument::Compact) << '\n';
        app.quit();
    });
    return app.exec();
}
