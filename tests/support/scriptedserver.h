#pragma once
// A scripted HTTP server on 127.0.0.1 for the app's network tests: it records every
// request it receives and gives each the one answer it was told to give, byte for byte,
// or none at all (the connection stays open and silent).

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <optional>

namespace apptest {

struct ReceivedRequest {
  QByteArray method;
  QByteArray target;                     // path and query, as sent
  QMap<QByteArray, QByteArray> headers;  // names in lower case
  QByteArray body;
};

class ScriptedServer : public QObject {
 public:
  ScriptedServer() {
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
      }
    });
    server_.listen(QHostAddress::LocalHost, 0);
  }

  // The base address of this server: http://127.0.0.1:PORT
  QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }

  // Every later request gets this status, body and content type (none when empty).
  void answer(int status, const QByteArray& body, const QByteArray& contentType = "application/json",
              const QList<QByteArray>& extraHeaders = {}) {
    QByteArray raw = "HTTP/1.1 " + QByteArray::number(status) + " Scripted\r\n";
    if (!contentType.isEmpty()) raw += "Content-Type: " + contentType + "\r\n";
    for (const QByteArray& header : extraHeaders) raw += header + "\r\n";
    raw += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    response_ = raw;
  }
  // Every later request is read and left without an answer.
  void staySilent() { response_.reset(); }

  QList<ReceivedRequest> requests;

 private:
  void read(QTcpSocket* socket) {
    QByteArray& buffer = buffers_[socket];
    buffer += socket->readAll();
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) return;
    ReceivedRequest request;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
      const qsizetype colon = lines[i].indexOf(':');
      if (colon > 0)
        request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
    }
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    if (buffer.size() < headEnd + 4 + length) return;
    request.body = buffer.mid(headEnd + 4, length);
    buffers_.remove(socket);
    requests << request;
    if (response_) {
      socket->write(*response_);
      socket->disconnectFromHost();
    }
  }

  QTcpServer server_;
  QMap<QTcpSocket*, QByteArray> buffers_;
  std::optional<QByteArray> response_ = QByteArray("HTTP/1.1 204 No Content\r\nContent-Length: 0\r\n\r\n");
};

// An address on which nothing listens: a server's port, taken and given back.
inline QString refusingAddress() {
  QTcpServer server;
  server.listen(QHostAddress::LocalHost, 0);
  return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort());
}

}  // namespace apptest
