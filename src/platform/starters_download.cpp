// The starter-notebook download over https with its checks, and its window.
#include "platform/starters_download.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <filesystem>

#include "foundation/objects/errors.h"
#include "platform/qt_shell.h"
#include "shell/files/file_names.h"
#include "shell/files/web_help.h"

namespace {

constexpr short kErrNoWebHost = 13441, kErrArchiveTooLarge = 13444, kErrRedirectRefused = 13446,
                kErrDownloadFailed = 13447;

QString FromUtf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Another address of the same https origin (scheme, host and port).
bool SameOrigin(const QUrl& a, const QUrl& b) {
  return b.scheme() == "https" && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(443) == b.port(443);
}

}  // namespace

mStartersDownloader::mStartersDownloader() = default;

mStartersDownloader::~mStartersDownloader() {
  onFinished = nullptr;
  cancel();
}

void mStartersDownloader::start(oStarterSet set, const std::string& host, const std::string& folder) {
  if (running()) return;
  if (host.empty()) return finish(kErrNoWebHost);
  origin_ = QUrl("https://" + FromUtf8(host) + FromUtf8(StartersArchivePath(set)), QUrl::StrictMode);
  if (!origin_.isValid() || origin_.host().isEmpty() || !origin_.userInfo().isEmpty() ||
      origin_.path() != FromUtf8(StartersArchivePath(set)))
    return finish(kErrNoWebHost);
  folder_ = folder;
  total_ = 0;
  refusal_ = 0;
  // The file name is ours, never the server's.
  file_ = std::make_unique<QSaveFile>(QDir(FromUtf8(folder)).filePath(FromUtf8(StartersArchiveName(set))));
  if (!file_->open(QIODevice::WriteOnly)) return finish(kErrDownloadFailed, file_->errorString().toStdString());
  QNetworkRequest request(origin_);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
  request.setSslConfiguration(ssl);
  reply_ = manager_.get(request);
  QNetworkReply* reply = reply_;
  context_ = std::make_unique<QObject>();
  QObject* context = context_.get();
  QObject::connect(reply, &QNetworkReply::redirected, context, [this, reply](const QUrl& to) {
    if (SameOrigin(origin_, to)) {
      Q_EMIT reply->redirectAllowed();
      return;
    }
    refusal_ = kErrRedirectRefused;
    reply->abort();
  });
  QObject::connect(reply, &QNetworkReply::metaDataChanged, context, [this, reply] {
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > kStartersMaxArchive) {
      refusal_ = kErrArchiveTooLarge;
      reply->abort();
    }
  });
  QObject::connect(&manager_, &QNetworkAccessManager::authenticationRequired, context,
                   [this](QNetworkReply* r, QAuthenticator* a) { authenticate(r, a); });
  QObject::connect(reply, &QNetworkReply::readyRead, context, [this] { received(); });
  QObject::connect(reply, &QNetworkReply::finished, context, [this] { finished(); });
}

void mStartersDownloader::received() {
  if (!reply_ || refusal_) return;
  const QByteArray bytes = reply_->readAll();
  total_ += bytes.size();
  if (total_ > kStartersMaxArchive) {
    refusal_ = kErrArchiveTooLarge;
    reply_->abort();
    return;
  }
  if (file_ && file_->write(bytes) != bytes.size()) {
    refusal_ = kErrDownloadFailed;
    reply_->abort();
    return;
  }
  // Without a length from the server the progress stays indeterminate until the end.
  const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
  if (onProgress && !bytes.isEmpty()) onProgress(total_, length.isValid() ? length.toLongLong() : -1);
}

void mStartersDownloader::authenticate(QNetworkReply* reply, QAuthenticator* authenticator) {
  if (reply != reply_ || refusal_) return;
  QString user, password;
  if (askPassword && askPassword(authenticator->realm(), &user, &password)) {
    authenticator->setUser(user);
    authenticator->setPassword(password);
    password.fill(QChar(0));
    return;
  }
  // No answer: the download ends as one the user cancelled.
  refusal_ = kErrUserAbort;
  reply->abort();
}

void mStartersDownloader::cancel() {
  if (!reply_) return;
  // Our handlers go first, so that the abort reports nothing back into them.
  QNetworkReply* reply = reply_;
  QObject* context = context_.get();
  reply_ = nullptr;
  context_.release()->deleteLater();
  QObject::disconnect(reply, nullptr, context, nullptr);
  reply->abort();
  reply->deleteLater();
  finish(kErrUserAbort);
}

void mStartersDownloader::finished() {
  QNetworkReply* reply = reply_;
  if (!reply) return;
  if (!refusal_ && reply->error() == QNetworkReply::NoError) received();
  reply_ = nullptr;
  reply->deleteLater();
  // This runs inside a handler of the context: it goes once the handler has returned.
  context_.release()->deleteLater();
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (refusal_) return finish(refusal_);
  if (reply->error() != QNetworkReply::NoError) return finish(kErrDownloadFailed, reply->errorString().toStdString());
  if (status != 200) return finish(kErrDownloadFailed, "The server answered " + std::to_string(status) + ".");
  if (!file_->commit()) return finish(kErrDownloadFailed, file_->errorString().toStdString());
  const std::string archive = file_->fileName().toStdString();
  file_.reset();
  // An archive that does not install is not kept.
  const short installed = oCatchError([&] { InstallStartersArchive(archive, folder_); });
  if (installed) QFile::remove(QString::fromStdString(archive));
  finish(installed);
}

void mStartersDownloader::finish(short error, const std::string& detail) {
  // An unfinished archive is never left behind.
  if (file_) file_->cancelWriting();
  file_.reset();
  if (onFinished) onFinished(error, detail);
}

bool mAskPassword(QWidget* parent, const QString& host, const QString& realm, QString* user, QString* password) {
  QDialog dialog(parent);
  dialog.setWindowTitle("Password");
  dialog.setWindowModality(Qt::ApplicationModal);
  auto* message = new QLabel(QString("%1 asks for a name and password%2.")
                                 .arg(host, realm.isEmpty() ? QString() : QString(" for \u201C%1\u201D").arg(realm)));
  message->setWordWrap(true);
  auto* name = new QLineEdit(*user);
  auto* secret = new QLineEdit;
  name->setObjectName("user");
  secret->setObjectName("password");
  secret->setEchoMode(QLineEdit::Password);
  auto* fields = new QFormLayout;
  fields->addRow("Name:", name);
  fields->addRow("Password:", secret);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(message);
  layout->addLayout(fields);
  layout->addWidget(buttons);
  const bool ok = dialog.exec() == QDialog::Accepted;
  if (ok) {
    *user = name->text();
    *password = secret->text();
  }
  secret->clear();
  return ok;
}

void mDeleteStarterArchives() {
  oFilename data, prefs;
  oGetStartersFolder(&data, "Orvanta");
  oGetPrefsFilename(&prefs, "Orvanta_Prefs");
  std::error_code ec;
  for (const std::string& folder : {data.path(), prefs.path()})
    for (oStarterSet set : {oStarterSet::kBasic, oStarterSet::kFull})
      std::filesystem::remove(std::filesystem::path(folder) / StartersArchiveName(set), ec);
}

void mRunStartersDialog() {
  QDialog dialog;
  dialog.setWindowTitle("Starter Notebooks");
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.setMinimumWidth(420);
  auto* message = new QLabel("Download a set of starter notebooks from the Orvanta web site.");
  message->setWordWrap(true);
  message->setMinimumHeight(4 * message->fontMetrics().lineSpacing());
  message->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  auto* progress = new QProgressBar;
  progress->setRange(0, 1000);
  progress->setValue(0);
  auto* basic = new QPushButton("Basic Set");
  auto* full = new QPushButton("Full Set");
  auto* done = new QPushButton("Done");
  basic->setObjectName("basic");
  full->setObjectName("full");
  done->setObjectName("done");
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(basic);
  buttons->addWidget(full);
  buttons->addStretch();
  buttons->addWidget(done);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(message);
  layout->addWidget(progress);
  layout->addLayout(buttons);

  mStartersDownloader downloader;
  downloader.askPassword = [&dialog](const QString& realm, QString* user, QString* password) {
    return mAskPassword(&dialog, FromUtf8(oWebHost()), realm, user, password);
  };
  downloader.onProgress = [progress](qint64 got, qint64 total) {
    if (total <= 0) return progress->setRange(0, 0);
    progress->setRange(0, 1000);
    progress->setValue(static_cast<int>(got * 1000 / total));
  };
  downloader.onFinished = [&](short error, const std::string& detail) {
    progress->setRange(0, 1000);
    progress->setValue(error ? 0 : 1000);
    if (error == kErrUserAbort) message->setText("The download was cancelled.");
    else if (error) message->setText(mMacRomanToQString(oErrorString(error).c_str()) + (detail.empty() ? "" : "\n" + FromUtf8(detail)));
    else message->setText("The starter notebooks are installed.");
  };
  // A set's button starts its download, or cancels the one that runs.
  auto press = [&](oStarterSet set) {
    if (downloader.running()) return downloader.cancel();
    progress->setRange(0, 0);
    message->setText("Downloading...");
    downloader.start(set, oWebHost(), StartersParentFolder());
  };
  QObject::connect(basic, &QPushButton::clicked, &dialog, [&] { press(oStarterSet::kBasic); });
  QObject::connect(full, &QPushButton::clicked, &dialog, [&] { press(oStarterSet::kFull); });
  // Return starts the basic set; Ctrl+. stops a download that runs.
  basic->setDefault(true);
  auto* stop = new QShortcut(QKeySequence("Ctrl+."), &dialog);
  QObject::connect(stop, &QShortcut::activated, &dialog, [&] { downloader.cancel(); });
  QObject::connect(done, &QPushButton::clicked, &dialog, [&] {
    if (downloader.running()) downloader.cancel();
    else mDeleteStarterArchives();
    dialog.accept();
  });
  dialog.exec();
}
