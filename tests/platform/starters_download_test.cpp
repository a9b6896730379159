// The starter download against an https server on 127.0.0.1 with a certificate made for the test:
// good, unsized, oversized and mislabelled archives, bad entries, refusals, redirects, cancel.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <map>

#include "foundation/objects/errors.h"
#include "platform/qt_file_dialogs.h"
#include "platform/starters_download.h"
#include "shell/file_dialog_services.h"
#include "qt_test_app.h"

namespace {

// A gzip-compressed tar archive of (name, text) files; a name ending in "@" is a link to /etc.
QByteArray TarGz(const std::vector<std::pair<std::string, std::string>>& files) {
  // The buffer is fixed at 1,048,576 bytes, ample for these short texts; libarchive writes into it
  // without growing it and keeps the count of bytes written in used.
  std::vector<char> buffer(1 << 20);
  size_t used = 0;
  archive* a = archive_write_new();
  archive_write_add_filter_gzip(a);
  archive_write_set_format_pax_restricted(a);
  archive_write_open_memory(a, buffer.data(), buffer.size(), &used);
  for (const auto& [name, text] : files) {
    archive_entry* e = archive_entry_new();
    // The name must not be empty, since back() needs a last character. For example "etc@" is
    // stored as a symbolic link called "etc" with no data.
    const bool link = name.back() == '@';
    archive_entry_set_pathname(e, link ? name.substr(0, name.size() - 1).c_str() : name.c_str());
    archive_entry_set_filetype(e, link ? AE_IFLNK : AE_IFREG);
    if (link) archive_entry_set_symlink(e, "/etc");
    archive_entry_set_perm(e, 0644);
    // A tar header carries the size ahead of the data, so it has to be set before the header is
    // written.
    archive_entry_set_size(e, link ? 0 : static_cast<la_int64_t>(text.size()));
    archive_write_header(a, e);
    if (!link) archive_write_data(a, text.data(), text.size());
    archive_entry_free(e);
  }
  // Closing flushes the end of the tar and the gzip stream, so used is final only after this call.
  archive_write_close(a);
  archive_write_free(a);
  return QByteArray(buffer.data(), static_cast<qsizetype>(used));
}

// One answer of the server: raw response bytes; hold keeps the connection open after them.
struct Answer {
  QByteArray bytes;
  // True suits a body shorter than its Content-Length: the client goes on waiting instead of
  // seeing the connection end.
  bool hold = false;
};

// With sized false there is no Content-Length, and only the closing connection marks the end of
// the body. The extra text must be whole header lines, each with its own \r\n.
QByteArray Response(int status, const QByteArray& body, bool sized = true, const QByteArray& extra = {}) {
  QByteArray r = "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: application/gzip\r\n" + extra;
  if (sized) r += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
  return r + "Connection: close\r\n\r\n" + body;
}

// Serves canned answers by request path, with a fresh self-signed certificate. It runs on the
// test's own thread through Qt signals, so requests are answered only while an event loop is
// running, such as the one in download().
class HttpsServer {
 public:
  explicit HttpsServer(const QString& folder) {
    QProcess openssl;
    openssl.setWorkingDirectory(folder);
    // The subjectAltName is needed because the client checks the certificate against the address
    // it connects to. The key is left without a passphrase so that QSslKey can read it directly.
    // If openssl cannot run, the certificate stays null and SetUp stops the test.
    openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "key.pem", "-out",
                              "cert.pem", "-days", "1", "-subj", "/CN=127.0.0.1", "-addext",
                              "subjectAltName=IP:127.0.0.1"});
    openssl.waitForFinished(60000);
    QFile certFile(folder + "/cert.pem"), keyFile(folder + "/key.pem");
    certFile.open(QIODevice::ReadOnly);
    keyFile.open(QIODevice::ReadOnly);
    certificate = QSslCertificate(certFile.readAll());
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.setLocalCertificate(certificate);
    conf.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa));
    server.setSslConfiguration(conf);
    // No port is given, so the system picks a free one; host() reports it.
    server.listen(QHostAddress::LocalHost);
    QObject::connect(&server, &QTcpServer::pendingConnectionAvailable, [this] {
      while (QTcpSocket* socket = server.nextPendingConnection()) serve(socket);
    });
  }
  std::string host() const { return "127.0.0.1:" + std::to_string(server.serverPort()); }

  // Looked up as each request arrives, so a test can change an answer between two downloads. A
  // path without an entry gets 404.
  std::map<QByteArray, Answer> routes;
  // When set, a request without this Authorization value gets 401 and a Basic challenge.
  QByteArray authorization;
  QSslCertificate certificate;
  QSslServer server;

 private:
  // The request text is shared with the handler because it must last from one readyRead to the
  // next.
  void serve(QTcpSocket* socket) {
    auto request = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
      *request += socket->readAll();
      // The headers may come in several pieces; nothing is answered until the blank line that ends
      // them is in.
      if (!request->contains("\r\n\r\n")) return;
      // The second word of the request line: "GET /x HTTP/1.1" gives "/x".
      const QByteArray path = request->split(' ').value(1);
      auto it = routes.find(path);
      Answer answer = it == routes.end() ? Answer{Response(404, "missing")} : it->second;
      // This check overrides the route found above. The line breaks on both sides make it match
      // the whole header line, not just the start of a longer value.
      if (!authorization.isEmpty() && !request->contains("\r\nAuthorization: " + authorization + "\r\n"))
        answer = {Response(401, "who?", true, "WWW-Authenticate: Basic realm=\"Starters\"\r\n")};
      socket->write(answer.bytes);
      // Qt sends what is still waiting to be written before it closes the connection.
      if (!answer.hold) socket->disconnectFromHost();
    });
  }
};

// Each test gets its own temporary folder, server and installed set. The set holds only Old.vdr,
// so where that file ends up tells whether the set was kept or replaced.
class StartersDownload : public ::testing::Test {
 protected:
  void SetUp() override {
    mEnsureTestApp();
    ASSERT_TRUE(temp.isValid());
    server = std::make_unique<HttpsServer>(temp.path());
    ASSERT_FALSE(server->certificate.isNull());
    folder = temp.path() + "/install";
    QDir().mkpath(folder + "/Starters");
    QFile old(folder + "/Starters/Old.vdr");
    old.open(QIODevice::WriteOnly);
    old.write("old");
  }
  // Runs one download of the basic set; answers its error (0 installed).
  short download(const std::string& host = {}, std::function<void(mStartersDownloader&)> onProgress = nullptr) {
    mStartersDownloader d;
    // The certificate is self-signed, so it must itself be listed as an authority for the
    // connection to be accepted.
    d.ssl.setCaCertificates({server->certificate});
    d.askPassword = askPassword;
    // No answer yet. It stays -1 if the timer below ends the wait after 20 seconds, which matches
    // none of the expected errors.
    short result = -1;
    QEventLoop loop;
    d.onFinished = [&](short error, const std::string&) {
      result = error;
      loop.quit();
    };
    d.onProgress = [&](qint64, qint64 total) {
      // A negative total means that the server gave no length.
      if (total < 0) sawUnknownLength = true;
      if (onProgress) onProgress(d);
    };
    d.start(oStarterSet::kBasic, host.empty() ? server->host() : host, folder.toStdString());
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    // The download may finish inside start(); a quit() before exec() has no effect, so entering
    // the loop then would wait for the timer.
    if (result == -1) loop.exec();
    return result;
  }
  // Both halves matter: the old file is still in place, and no set has been moved aside.
  bool oldSetKept() const { return QFile::exists(folder + "/Starters/Old.vdr") && !QDir(folder + "/Starters-old").exists(); }

  QTemporaryDir temp;
  std::unique_ptr<HttpsServer> server;
  QString folder;
  bool sawUnknownLength = false;
  std::function<bool(const QString&, QString*, QString*)> askPassword;
  const QByteArray path = "/starters/StartersBasic.tar.gz";
  const QByteArray good = TarGz({{"Intro.vdr", "intro"}});
};

TEST_F(StartersDownload, AGoodArchiveIsInstalledUnderOurOwnName) {
  server->routes[path] = {Response(200, good, true, "Content-Disposition: attachment; filename=\"../../evil\"\r\n")};
  ASSERT_EQ(download(), 0);
  EXPECT_TRUE(QFile::exists(folder + "/Starters/Intro.vdr"));
  EXPECT_TRUE(QFile::exists(folder + "/Starters-old/Old.vdr"));
  EXPECT_TRUE(QFile::exists(folder + "/StartersBasic.tar.gz"));
  // Seen from the Starters folder, "../../evil" would land here.
  EXPECT_FALSE(QFile::exists(temp.path() + "/evil"));
}

TEST_F(StartersDownload, WithoutALengthTheProgressIsIndeterminate) {
  server->routes[path] = {Response(200, good, false)};
  ASSERT_EQ(download(), 0);
  EXPECT_TRUE(sawUnknownLength);
  EXPECT_TRUE(QFile::exists(folder + "/Starters/Intro.vdr"));
}

TEST_F(StartersDownload, RefusalsLeaveTheInstalledSetUntouched) {
  // The same server and port under another name, so only the host name differs from the first
  // request.
  const std::string other = "localhost:" + std::to_string(server->server.serverPort());
  struct Case {
    const char* what;
    Answer answer;
    short error;
  };
  // The oversized answer announces 900,000,000 bytes, sends two and stays open, so the error has
  // to come from the announced length. The bad entry follows a good file, and still nothing of
  // that archive may be installed.
  const Case cases[] = {
      {"oversized", {"HTTP/1.1 200 OK\r\nContent-Length: 900000000\r\n\r\nxx", true}, 13444},
      {"mislabelled", {Response(200, "<html>not an archive</html>")}, 13442},
      {"bad entry", {Response(200, TarGz({{"a.vdr", "a"}, {"etc@", ""}}))}, 13443},
      {"not found", {Response(404, "no")}, 13447},
      {"to http", {Response(302, "", true, "Location: http://" + QByteArray::fromStdString(server->host()) + "/x\r\n")}, 13446},
      {"to another host", {Response(302, "", true, "Location: https://" + QByteArray::fromStdString(other) + path + "\r\n")}, 13446},
  };
  // The cases share one folder, so each relies on the one before having left it untouched.
  for (const Case& c : cases) {
    server->routes[path] = c.answer;
    EXPECT_EQ(download(), c.error) << c.what;
    EXPECT_TRUE(oldSetKept()) << c.what;
    EXPECT_FALSE(QFile::exists(folder + "/StartersBasic.tar.gz")) << c.what;
  }
  // The route still holds the last redirect, which gives 13446, so 13441 shows that the host text
  // itself was refused. A single space is not empty and so does not select the test server.
  EXPECT_EQ(download("not a host/../x"), 13441);
  EXPECT_EQ(download(" "), 13441);
}

// A server that asks for a password gets the one the user types; a cancelled question cancels
// the download and keeps the installed set.
TEST_F(StartersDownload, AServerThatAsksForAPasswordGetsTheOneTheUserGives) {
  server->routes[path] = {Response(200, good)};
  server->authorization = "Basic " + QByteArray("reader:open sesame").toBase64();
  std::vector<QString> realms;
  askPassword = [&](const QString& realm, QString* user, QString* password) {
    // Counts the questions: the first is answered with a wrong password, gets 401 again, and the
    // second succeeds.
    realms.push_back(realm);
    *user = "reader";
    *password = realms.size() == 1 ? "wrong" : "open sesame";
    return true;
  };
  ASSERT_EQ(download(), 0);
  EXPECT_EQ(realms, (std::vector<QString>{"Starters", "Starters"}));  // asked again after a wrong one
  EXPECT_TRUE(QFile::exists(folder + "/Starters/Intro.vdr"));

  // Undoes the first download so that oldSetKept() means something again. The new set must go
  // first, as a folder cannot be renamed onto an existing one.
  QFile::remove(folder + "/StartersBasic.tar.gz");
  QDir(folder + "/Starters").removeRecursively();
  QDir(folder).rename("Starters-old", "Starters");
  askPassword = [](const QString&, QString*, QString*) { return false; };
  EXPECT_EQ(download(), kErrUserAbort);
  EXPECT_TRUE(oldSetKept());
  EXPECT_FALSE(QFile::exists(folder + "/StartersBasic.tar.gz"));
  askPassword = nullptr;
  EXPECT_EQ(download(), kErrUserAbort);  // no one to ask
}

// The password question: a name and a masked password, given back on OK, nothing on Cancel.
TEST_F(StartersDownload, ThePasswordDialogMasksThePassword) {
  for (const bool ok : {true, false}) {
    bool masked = false;
    // mAskPassword blocks until its dialog closes, so the answer is scheduled beforehand and runs
    // inside the dialog's own event loop.
    QTimer::singleShot(100, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      auto* secret = dialog->findChild<QLineEdit*>("password");
      ASSERT_NE(secret, nullptr);
      masked = secret->echoMode() == QLineEdit::Password;
      dialog->findChild<QLineEdit*>("user")->setText("reader");
      secret->setText("open sesame");
      if (std::getenv("ORVANTA_PASSWORD_SHOT")) dialog->grab().save(std::getenv("ORVANTA_PASSWORD_SHOT"));
      if (ok) dialog->accept();
      else dialog->reject();
    });
    QString user, password;
    EXPECT_EQ(mAskPassword(nullptr, "127.0.0.1", "Starters", &user, &password), ok);
    EXPECT_TRUE(masked);
    EXPECT_EQ(user, ok ? "reader" : "");
    EXPECT_EQ(password, ok ? "open sesame" : "");
  }
}

TEST_F(StartersDownload, ARedirectWithinTheHostIsFollowed) {
  // A Location without a host is resolved against the current address, so this redirect stays on
  // the same https server.
  server->routes[path] = {Response(301, "", true, "Location: /starters/moved.tar.gz\r\n")};
  server->routes["/starters/moved.tar.gz"] = {Response(200, good)};
  ASSERT_EQ(download(), 0);
  EXPECT_TRUE(QFile::exists(folder + "/Starters/Intro.vdr"));
}

TEST_F(StartersDownload, CancellingKeepsTheInstalledSetAndLeavesNoArchive) {
  // Only 1,000 of the 100,000 announced bytes arrive and the connection stays open, so the
  // download is still unfinished when the progress callback cancels it.
  server->routes[path] = {"HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + QByteArray(1000, 'x'), true};
  EXPECT_EQ(download({}, [](mStartersDownloader& d) { d.cancel(); }), kErrUserAbort);
  EXPECT_TRUE(oldSetKept());
  EXPECT_FALSE(QFile::exists(folder + "/StartersBasic.tar.gz"));
}

}  // namespace

namespace {

// Only https addresses reach the browser; anything else is refused without opening.
TEST(BrowserAddresses, OnlyHttpsIsOpened) {
  mEnsureTestApp();
  mInstallFileDialogs();
  for (const char* refused : {"file:///etc/passwd", "http://example.org/", "javascript:alert(1)", "https://", "mailto:a@b",
                              "https://user@/x", ""})
    EXPECT_FALSE(gFileDialogServices.openUrl(refused)) << refused;
}

// The window: its buttons, and Done closing it with no download running.
TEST(StartersWindow, DoneClosesIt) {
  mEnsureTestApp();
  bool sawWindow = false;
  QTimer::singleShot(100, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    sawWindow = dialog->findChild<QPushButton*>("basic") && dialog->findChild<QPushButton*>("full");
    if (std::getenv("ORVANTA_SHOT")) dialog->grab().save(std::getenv("ORVANTA_SHOT"));
    // The click ends the modal dialog, which lets mRunStartersDialog return.
    dialog->findChild<QPushButton*>("done")->click();
  });
  mRunStartersDialog();
  EXPECT_TRUE(sawWindow);
}

}  // namespace

namespace {

// Done removes the archives of both sets from both folders, never the unpacked starters.
TEST(StartersWindow, DoneDeletesTheArchivesButNotTheStarters) {
  QTemporaryDir home;
  // Both variables point into the temporary home before the deletion, so it works on the folders
  // made here and not on the user's own.
  setenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8().constData(), 1);
  setenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8().constData(), 1);
  const QStringList folders = {home.path() + "/config/Orvanta_Prefs", home.path() + "/data/Orvanta"};
  for (const QString& folder : folders) {
    QDir().mkpath(folder + "/Starters");
    // Empty files will do, as only their existence is checked afterwards.
    for (const char* name : {"/StartersBasic.tar.gz", "/StartersFull.tar.gz", "/Starters/Intro.vdr"}) {
      QFile f(folder + name);
      f.open(QIODevice::WriteOnly);
    }
  }
  mDeleteStarterArchives();
  for (const QString& folder : folders) {
    EXPECT_FALSE(QFile::exists(folder + "/StartersBasic.tar.gz"));
    EXPECT_FALSE(QFile::exists(folder + "/StartersFull.tar.gz"));
    EXPECT_TRUE(QFile::exists(folder + "/Starters/Intro.vdr"));
  }
  // Later tests in this process must not look in the temporary home, which is removed when this
  // test ends.
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_DATA_HOME");
}

}  // namespace
