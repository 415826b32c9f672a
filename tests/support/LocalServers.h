#pragma once

// Local peers of the network tests. A small HTTP/1.1 server on 127.0.0.1 for tests of the gateways and the page panes. It
// records every request as it arrived (request line, headers in order, body) and answers
// from a table of pages, with a chosen status, or not at all.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <memory>

class QProcess;
class QTcpServer;
class QTcpSocket;
class QTimer;

namespace qvt::test {

struct ReceivedRequest {
    QByteArray requestLine; // "GET /path?query HTTP/1.1"
    QByteArray method;
    QByteArray target;      // path and query as sent
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // The first header of that name (any case), or a null array.
    QByteArray header(const QByteArray &name) const;
    // The names of the headers, in the order sent.
    QList<QByteArray> headerNames() const;
};

// A self-signed certificate for 127.0.0.1 and its key (PEM), made with openssl once per
// test program. Empty when openssl fails (the caller fails the test).
struct TestCertificate {
    QByteArray certificatePem;
    QByteArray keyPem;
    QString certificateFile; // the same, as files of a temporary folder
    QString keyFile;
};
const TestCertificate &testCertificate();

class LocalHttpServer : public QObject {
    Q_OBJECT
public:
    enum class Behaviour {
        Answer, // the page of the path, or the default answer
        Silent, // reads the request and never answers
    };

    explicit LocalHttpServer(QObject *parent = nullptr);
    ~LocalHttpServer() override;

    // Listens on 127.0.0.1 on a free port; with tls, HTTPS with testCertificate().
    bool start(bool tls = false);
    void stop();
    quint16 port() const;
    // "http://127.0.0.1:port" (https when started with tls).
    QString baseUrl() const;
    // "127.0.0.1:port".
    QString hostAndPort() const;

    void setBehaviour(Behaviour b) { m_behaviour = b; }
    // The answer to every path without a page of its own.
    void setDefaultAnswer(int status, const QByteArray &body, const QByteArray &contentType = "text/plain");
    // The page of a path (without query).
    void setPage(const QByteArray &path, const QByteArray &body, const QByteArray &contentType = "text/html; charset=utf-8",
                 int status = 200);

    const QList<ReceivedRequest> &requests() const { return m_requests; }
    // Connections that the clients have not closed yet.
    int openConnections() const { return int(m_buffers.size()); }
    // Waits (processing events) until n requests have arrived; false after timeoutMs.
    bool waitForRequests(int n, int timeoutMs = 5000);

private:
    struct Page {
        int status = 200;
        QByteArray contentType;
        QByteArray body;
    };
    void accept();
    void read(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const ReceivedRequest &request);

    std::unique_ptr<QTcpServer> m_server;
    bool m_tls = false;
    Behaviour m_behaviour = Behaviour::Answer;
    Page m_default{200, "text/plain", "OK"};
    QHash<QByteArray, Page> m_pages;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<ReceivedRequest> m_requests;
};

// The SMTP server of the mail tests: Debian's aiosmtpd run by tests/support/smtp_sink.py
// with /usr/bin/python3. Every message it receives is parsed there and handed back as JSON.
class SmtpSink : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString user;        // non-empty: AUTH LOGIN/PLAIN required with this account
        QString password;
        bool starttls = false; // STARTTLS offered and required, with testCertificate()
    };
    explicit SmtpSink(QObject *parent = nullptr);
    ~SmtpSink() override;

    // Starts the server; false (with the reason in error()) when it does not come up.
    bool start(const Options &options);
    void stop();
    quint16 port() const { return m_port; }
    QString error() const { return m_error; }

    // The messages received so far: mail_from, rcpt_tos, subject, to, cc, content types,
    // html and text parts, as the script reports them.
    QList<QVariantMap> messages();
    bool waitForMessages(int n, int timeoutMs = 10000);

private:
    void readOutput();

    QProcess *m_process = nullptr;
    quint16 m_port = 0;
    QString m_error;
    QByteArray m_buffer;
    QList<QVariantMap> m_messages;
};

// Counts the ticks of a 20 ms timer from its creation: a wait that keeps the window working
// lets it tick (about 50 times a second); a frozen one does not.
class EventTicks {
public:
    EventTicks();
    ~EventTicks();
    EventTicks(const EventTicks &) = delete;
    EventTicks &operator=(const EventTicks &) = delete;
    int count() const { return m_ticks; }

private:
    QTimer *m_timer;
    int m_ticks = 0;
};

// Runs a script of tests/support with /usr/bin/python3; its standard output, or a null array
// with the reason in *error.
QByteArray runPythonScript(const QString &script, const QStringList &arguments, QString *error, int timeoutMs = 60000);

// The first sheet of an .xlsx file as a spreadsheet program reads it (read_xlsx.py: "rows",
// "cell_types", "types", "dimensions" ...); an empty map, with a warning, when it cannot be read.
QVariantMap readXlsx(const QString &path, const QStringList &options = {});
// The "rows" of readXlsx() as texts, each row padded with empty cells to `columns`.
QList<QStringList> sheetRows(const QVariantMap &sheet, int columns);

} // namespace qvt::test
