#pragma once

// Test doubles of the ports (see AppContext). None of them blocks or touches the desktop.

#include "net/BrowserView.h"
#include "net/HttpClient.h"
#include "net/Mailer.h"
#include "ports/Clock.h"
#include "ports/Launcher.h"
#include "ports/MachineIdentity.h"
#include "ports/Messages.h"
#include "ports/SpreadsheetExporter.h"

#include <QList>
#include <QStringList>
#include <QUrl>
#include <QVector>

#include <deque>
#include <functional>
#include <optional>

namespace qvt::test {

// Records every message; answers Yes/No questions from a script (a question without a
// scripted answer is a test failure, reported as a warning).
class FakeMessages final : public Messages {
public:
    struct Shown {
        QString title;
        QString text;
        Icon icon = Icon::Information;
        bool question = false;
        bool defaultYes = false; // a question's default button
    };

    void show(const QString &title, const QString &text, Icon icon) override;
    bool askYesNo(const QString &title, const QString &text) override { return askWithDefault(title, text, false); }
    bool askWithDefault(const QString &title, const QString &text, bool defaultYes) override;

    void answerNext(bool yes) { m_answers.push_back(yes); }
    const QList<Shown> &shown() const { return m_shown; }
    QStringList texts() const;
    // The last message's text, or empty.
    QString last() const { return m_shown.isEmpty() ? QString() : m_shown.last().text; }
    // The number of error (critical) messages.
    int errors() const;
    void clear() { m_shown.clear(); }

private:
    QList<Shown> m_shown;
    std::deque<bool> m_answers;
};

class FixedClock final : public Clock {
public:
    QDateTime current = QDateTime(QDate(2022, 3, 5), QTime(15, 7, 0));
    QDateTime now() const override { return current; }
};

class FakeMachine final : public MachineIdentity {
public:
    QStringList macs{QString(), QStringLiteral("CC:2D:E0:0C:8A:5A")};
    QString ip = QStringLiteral("10.1.2.3");
    QStringList macAddresses() const override { return macs; }
    QString ipAddress() const override { return ip; }
};

class FakeLauncher final : public Launcher {
public:
    QList<QUrl> urls;
    QStringList files;
    QList<QPair<QString, QStringList>> programs;
    bool failPrograms = false;
    bool failFiles = false; // openFile throws ActionError (no program for the file)

    void openUrl(const QUrl &url) override { urls << url; }
    void openFile(const QString &path) override;
    void startProgram(const QString &program, const QStringList &arguments) override;
};

// One browser pane. Records what it was asked to show, load and submit; body texts come
// from a queue (the last one stays once the queue is down to one).
class FakeBrowserView final : public net::BrowserView {
public:
    QList<QUrl> shown;
    QList<QUrl> loaded;
    QList<QList<std::pair<QString, QString>>> submitted;
    std::deque<QString> bodies;
    bool failLoads = false;  // loadAndWait and submitForm throw NetError
    bool failForms = false;  // submitForm throws NetError (page without the form)
    std::function<void()> onWait; // runs inside every wait (to act in the middle of it)

    void show(const QUrl &url) override { shown << url; }
    void loadAndWait(const QUrl &url) override;
    QString bodyText() override;
    void submitForm(const QList<std::pair<QString, QString>> &fields) override;
    void waitWhile(const std::function<bool(const QString &)> &condition) override;
};

// Hands out FakeBrowserViews; the views stay reachable by their placeholder's objectName.
class FakeBrowserViewFactory final : public net::BrowserViewFactory {
public:
    std::unique_ptr<net::BrowserView> create(QWidget *placeholder) override;
    // The view of the placeholder with this objectName created last (nullptr when none).
    FakeBrowserView *view(const QString &placeholderName) const;

private:
    QList<QPair<QString, FakeBrowserView *>> m_views;
};

class FakeHttpClient final : public net::HttpClient {
public:
    QList<net::HttpRequest> sent;
    QList<net::HttpRequest> detached;
    std::optional<QString> failWith; // send() throws NetError with this text
    net::HttpResponse response{200, QByteArray("OK")};
    std::function<void()> onSend; // runs inside send(), as if in the middle of the wait

    net::HttpResponse send(const net::HttpRequest &request) override;
    void sendDetached(const net::HttpRequest &request) override { detached << request; }
};

class FakeMailer final : public net::Mailer {
public:
    QList<net::MailMessage> sent;
    std::optional<QString> failWith;
    void send(const net::MailMessage &message) override;
};

// Keeps the cells of every exported grid (header row first); its file is
// "/tmp/<caption>-<n>.xlsx".
class FakeSpreadsheetExporter final : public SpreadsheetExporter {
public:
    struct Export {
        QString windowCaption;
        QVector<QStringList> cells;
    };
    QList<Export> exports;
    QString notOpened; // given back as why no program opened the file
    ExportedFile exportGrid(QAbstractItemModel &grid, const QString &windowCaption) override;
};

} // namespace qvt::test
