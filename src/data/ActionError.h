#pragma once

#include <QString>
#include <exception>

namespace qvt {

// A step of a user action failed. The message is meant for the operator: it never carries
// a password, token or other secret. Stop-on-error actions show it once; skip-on-error
// actions drop it and go on with their next step.
class ActionError : public std::exception {
public:
    explicit ActionError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// The database could not be reached or rejected a statement.
class DbError : public ActionError {
public:
    using ActionError::ActionError;
};

// A fault of the program itself rather than of the outside world: a statement the database
// rejects as written (unknown table or column, bad syntax), a column the program asks for that
// the result does not have. Unlike an outage it is never skipped silently: even a
// skip-on-error step shows it and writes it to the log.
class ProgramError : public DbError {
public:
    using DbError::DbError;
};

// A web page, gateway or mail server could not be reached, failed, or did not answer in time.
class NetError : public ActionError {
public:
    using ActionError::ActionError;
};

} // namespace qvt
