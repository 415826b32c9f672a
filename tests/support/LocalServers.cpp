#include "LocalServers.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace qvt::test {

namespace {

QString supportDir()
{
    // When QVT_SOURCE_DIR is set, the scripts are looked up under its tests/support folder instead
    // of the folder compiled in as QVT_TEST_SUPPORT_DIR.
    const QByteArray source = qgetenv("QVT_SOURCE_DIR");
    if (source.isEmpty())
        return QStringLiteral(QVT_TEST_SUPPORT_DIR);
    return QDir(QString::fromLocal8Bit(source)).filePath(QStringLiteral("tests/support"));
}

QByteArray reason(int status)
{
    // Reason phrases for the status codes the tests use; any other code is sent with the generic
    // phrase Status.
    switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

} // namespace

// ------------------------------------------------------------------------------ ReceivedRequest

QByteArray ReceivedRequest::header(const QByteArray &name) const
{
    // The comparison ignores case and the first match wins when a header repeats; an absent header
    // gives a null array.
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

QList<QByteArray> ReceivedRequest::headerNames() const
{
    QList<QByteArray> names;
    for (const auto &h : headers)
        names << h.first;
    return names;
}

// ------------------------------------------------------------------------------ TestCertificate

const TestCertificate &testCertificate()
{
    // The statics make the certificate once per process; made is set before openssl runs, so a
    // failed attempt is not retried and every later call returns the same empty certificate.
    static TestCertificate cert;
    static QTemporaryDir dir;
    static bool made = false;
    if (made)
        return cert;
    made = true;
    const QString key = dir.filePath(QStringLiteral("key.pem"));
    const QString crt = dir.filePath(QStringLiteral("cert.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                   QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
                   QStringLiteral("-keyout"), key, QStringLiteral("-out"), crt});
    // Waits up to 60 seconds; a timeout or non-zero exit leaves cert empty, which callers detect
    // by an empty certificatePem or certificateFile.
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
        qWarning("openssl could not make a test certificate: %s", openssl.readAllStandardError().constData());
        return cert;
    }
    QFile k(key), c(crt);
    // The fields are filled only when both files open, so cert is either complete or entirely
    // empty.
    if (k.open(QIODevice::ReadOnly) && c.open(QIODevice::ReadOnly)) {
        cert.keyPem = k.readAll();
        cert.certificatePem = c.readAll();
        cert.keyFile = key;
        cert.certificateFile = crt;
    }
    return cert;
}

// ------------------------------------------------------------------------------ LocalHttpServer

LocalHttpServer::LocalHttpServer(QObject *parent) : QObject(parent) {}
LocalHttpServer::~LocalHttpServer() { stop(); }

bool LocalHttpServer::start(bool tls)
{
    m_tls = tls;
    if (tls) {
        const TestCertificate &cert = testCertificate();
        // An empty certificate makes start fail before anything listens.
        if (cert.certificatePem.isEmpty())
            return false;
        auto server = std::make_unique<QSslServer>();
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(QSslCertificate(cert.certificatePem));
        config.setPrivateKey(QSslKey(cert.keyPem, QSsl::Rsa));
        // The server does not ask clients for a certificate.
        config.setPeerVerifyMode(QSslSocket::VerifyNone);
        server->setSslConfiguration(config);
        m_server = std::move(server);
    } else {
        m_server = std::make_unique<QTcpServer>();
    }
    // QSslServer derives from QTcpServer, so this one connection covers both kinds of server.
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, &LocalHttpServer::accept);
    // Port 0 lets the system pick a free port, which port() reads back.
    return m_server->listen(QHostAddress::LocalHost, 0);
}

void LocalHttpServer::stop()
{
    if (!m_server)
        return;
    m_server->close();
    // Open sockets are aborted so their clients see the connection drop at once; m_buffers holds
    // every socket that is still open.
    for (QTcpSocket *s : m_buffers.keys())
        s->abort();
    m_buffers.clear();
    // Once the server is destroyed, port() returns 0.
    m_server.reset();
}

quint16 LocalHttpServer::port() const { return m_server ? m_server->serverPort() : 0; }
QString LocalHttpServer::hostAndPort() const { return QStringLiteral("127.0.0.1:%1").arg(port()); }
QString LocalHttpServer::baseUrl() const
{
    return (m_tls ? QStringLiteral("https://") : QStringLiteral("http://")) + hostAndPort();
}

void LocalHttpServer::setDefaultAnswer(int status, const QByteArray &body, const QByteArray &contentType)
{
    m_default = Page{status, contentType, body};
}

void LocalHttpServer::setPage(const QByteArray &path, const QByteArray &body, const QByteArray &contentType, int status)
{
    m_pages.insert(path, Page{status, contentType, body});
}

bool LocalHttpServer::waitForRequests(int n, int timeoutMs)
{
    // qWaitFor processes events between checks, which is what lets accept() and read() run during
    // the wait.
    return QTest::qWaitFor([&] { return m_requests.size() >= n; }, timeoutMs);
}

void LocalHttpServer::accept()
{
    // Takes every pending connection on each signal; the empty buffer stored for each socket is
    // what openConnections() counts.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        m_buffers.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        // deleteLater is used because the disconnected signal is still being delivered from this
        // socket.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
        // Bytes may already be waiting before readyRead was connected; reading them now keeps them
        // from going unnoticed.
        if (socket->bytesAvailable() > 0)
            read(socket);
    }
}

void LocalHttpServer::read(QTcpSocket *socket)
{
    // The buffer collects data across readyRead calls, and the loop takes out as many complete
    // requests as it holds, so each pipelined request is recorded.
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    for (;;) {
        // The header block ends at the first blank line; until that line arrives, the bytes stay
        // in the buffer.
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        ReceivedRequest request;
        // Splitting on LF and trimming each line drops the CR of every CRLF.
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        request.requestLine = lines.value(0).trimmed();
        const QList<QByteArray> parts = request.requestLine.split(' ');
        request.method = parts.value(0);
        request.target = parts.value(1);
        // Without a Content-Length header the body is taken as empty.
        qsizetype length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const qsizetype colon = line.indexOf(':');
            // Lines without a colon, or starting with one, are skipped.
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon);
            const QByteArray value = line.mid(colon + 1).trimmed();
            request.headers << qMakePair(name, value);
            if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
                length = value.toLongLong();
        }
        // For example, with the blank line found at end = 40 and Content-Length: 10, 54 bytes are
        // needed; until then nothing is removed and the headers are parsed again on the next read.
        if (buffer.size() < end + 4 + length)
            return; // the body is still on its way
        request.body = buffer.mid(end + 4, length);
        // Only this request's bytes are removed; whatever follows starts the next request.
        buffer.remove(0, end + 4 + length);
        m_requests << request;
        // In Silent mode the request is recorded, but no reply is sent and the socket stays open.
        if (m_behaviour == Behaviour::Answer)
            answer(socket, request);
    }
}

void LocalHttpServer::answer(QTcpSocket *socket, const ReceivedRequest &request)
{
    QByteArray path = request.target;
    // The query is cut off before the lookup, so /a?x=1 is served the page of /a.
    if (const qsizetype q = path.indexOf('?'); q >= 0)
        path.truncate(q);
    // A path without its own page gets m_default.
    const Page page = m_pages.value(path, m_default);
    QByteArray out = "HTTP/1.1 " + QByteArray::number(page.status) + ' ' + reason(page.status) + "\r\n";
    out += "Content-Type: " + page.contentType + "\r\n";
    out += "Content-Length: " + QByteArray::number(page.body.size()) + "\r\n";
    // With Connection: close and the disconnect after the write, each answer ends its connection
    // once the data is sent.
    out += "Connection: close\r\n\r\n";
    out += page.body;
    socket->write(out);
    socket->disconnectFromHost();
}

// ----------------------------------------------------------------------------------- SmtpSink

SmtpSink::SmtpSink(QObject *parent) : QObject(parent) {}
SmtpSink::~SmtpSink() { stop(); }

bool SmtpSink::start(const Options &options)
{
    // The arguments are the script path, then --auth user:password when a user is set, then
    // --starttls with the certificate and key files.
    QStringList args{QDir(supportDir()).filePath(QStringLiteral("smtp_sink.py"))};
    if (!options.user.isEmpty())
        args << QStringLiteral("--auth") << options.user + u':' + options.password;
    if (options.starttls) {
        const TestCertificate &cert = testCertificate();
        // This is checked before the process is created, so no child is started on this failure.
        if (cert.certificateFile.isEmpty()) {
            m_error = QStringLiteral("no test certificate");
            return false;
        }
        args << QStringLiteral("--starttls") << cert.certificateFile << cert.keyFile;
    }
    m_process = new QProcess(this);
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    connect(m_process, &QProcess::readyReadStandardOutput, this, &SmtpSink::readOutput);
    m_process->start(QStringLiteral("/usr/bin/python3"), args);
    if (!m_process->waitForStarted(10000)) {
        m_error = QStringLiteral("/usr/bin/python3 did not start: ") + m_process->errorString();
        return false;
    }
    // Waits up to 20 seconds for the READY line that readOutput turns into m_port; a process that
    // exits first ends the wait early, and an m_port still at 0 counts as failure, with the
    // script's standard error as the reason.
    if (!QTest::qWaitFor([&] { return m_port != 0 || m_process->state() == QProcess::NotRunning; }, 20000) || m_port == 0) {
        m_error = QStringLiteral("the SMTP sink did not come up: ") + QString::fromLocal8Bit(m_process->readAllStandardError());
        return false;
    }
    return true;
}

void SmtpSink::stop()
{
    if (!m_process)
        return;
    // kill() gives the script no chance to shut down; waiting up to 5 seconds reaps it before the
    // QProcess is deleted.
    m_process->kill();
    m_process->waitForFinished(5000);
    delete m_process;
    m_process = nullptr;
}

void SmtpSink::readOutput()
{
    m_buffer += m_process->readAllStandardOutput();
    qsizetype nl;
    // Output arrives in arbitrary chunks, so only complete lines are consumed and the rest stays
    // in m_buffer.
    while ((nl = m_buffer.indexOf('\n')) >= 0) {
        const QByteArray line = m_buffer.left(nl).trimmed();
        m_buffer.remove(0, nl + 1);
        if (line.startsWith("READY ")) {
            // For example, the line READY 2525 sets m_port to 2525.
            m_port = quint16(line.mid(6).toUInt());
            continue;
        }
        // Any other line counts as one message when it parses as a JSON object; lines that do not
        // are ignored.
        const QJsonDocument doc = QJsonDocument::fromJson(line);
        if (doc.isObject())
            m_messages << doc.object().toVariantMap();
    }
}

QList<QVariantMap> SmtpSink::messages()
{
    // Processing events first lets output already waiting on the pipe reach m_messages.
    QCoreApplication::processEvents();
    return m_messages;
}

bool SmtpSink::waitForMessages(int n, int timeoutMs)
{
    return QTest::qWaitFor([&] { return m_messages.size() >= n; }, timeoutMs);
}

// ---------------------------------------------------------------------------------- EventTicks

EventTicks::EventTicks() : m_timer(new QTimer(QCoreApplication::instance()))
{
    // The timer belongs to the application object and counts only while the event loop runs;
    // because the timer is the connection's context, deleting the timer also drops the connection.
    QObject::connect(m_timer, &QTimer::timeout, m_timer, [this] { ++m_ticks; });
    m_timer->start(20);
}

// The timer is deleted here because its parent is the application, which would otherwise keep it
// ticking into a lambda that captured this.
EventTicks::~EventTicks() { delete m_timer; }

// ------------------------------------------------------------------------------------ scripts

QByteArray runPythonScript(const QString &script, const QStringList &arguments, QString *error, int timeoutMs)
{
    QProcess p;
    // The script's path is resolved in supportDir(), and the arguments follow it.
    p.start(QStringLiteral("/usr/bin/python3"), QStringList{QDir(supportDir()).filePath(script)} + arguments);
    // A timeout, a crash and a non-zero exit all count as failure; the error text joins QProcess's
    // error string with the script's standard error.
    if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("%1 failed: %2 %3").arg(script, p.errorString(), QString::fromLocal8Bit(p.readAllStandardError()));
        // Ends a script that is still running after a timeout before p is destroyed.
        p.kill();
        return {};
    }
    return p.readAllStandardOutput();
}

QVariantMap readXlsx(const QString &path, const QStringList &options)
{
    QString error;
    const QByteArray out = runPythonScript(QStringLiteral("read_xlsx.py"), QStringList{path} + options, &error);
    if (out.isNull())
        qWarning("%s", qPrintable(error));
    // Output that is not a JSON object yields an empty map.
    return QJsonDocument::fromJson(out).object().toVariantMap();
}

QList<QStringList> sheetRows(const QVariantMap &sheet, int columns)
{
    QList<QStringList> out;
    // Short rows are padded up to columns, while longer rows are kept whole: with columns 3, the
    // row [1, x] becomes "1", "x", "".
    for (const QVariant &row : sheet.value(QStringLiteral("rows")).toList()) {
        QStringList cells;
        for (const QVariant &v : row.toList())
            cells << v.toString();
        while (cells.size() < columns)
            cells << QString();
        out << cells;
    }
    return out;
}

} // namespace qvt::test
