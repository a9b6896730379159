// The starter-notebook download: an https fetch of one archive from the program's web host,
// checked as it arrives, then installed; and the application-modal window around it.
#pragma once

#include <QAuthenticator>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSaveFile>
#include <QSslConfiguration>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "shell/files/starters_download.h"


class mStartersDownloader {
 public:
  mStartersDownloader();
  ~mStartersDownloader();

  // Fetches the set's archive from https://host into folder and installs it; onFinished gets 0
  // (installed), 13091 (cancelled) or the numbered error, with a detail for the error dialog.
  void start(oStarterSet set, const std::string& host, const std::string& folder);
  void cancel();
  bool running() const { return reply_ != nullptr; }

  // Bytes received and the total (-1 while the length is unknown).
  std::function<void(qint64 received, qint64 total)> onProgress;
  // A server that asks for a password: the user's name and password for the realm, false when
  // the user cancels (the download then ends as cancelled). Nothing keeps or logs them.
  std::function<bool(const QString& realm, QString* user, QString* password)> askPassword;
  std::function<void(short error, const std::string& detail)> onFinished;
  // The TLS settings of every request (the tests trust their own authority here).
  QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();

 private:
  void received();
  void finished();
  void authenticate(QNetworkReply* reply, QAuthenticator* authenticator);
  void finish(short error, const std::string& detail = {});

  QNetworkAccessManager manager_;
  QPointer<QNetworkReply> reply_;
  std::unique_ptr<QSaveFile> file_;
  QUrl origin_;
  std::string folder_;
  qint64 total_ = 0;
  short refusal_ = 0;
  // The context of our handlers on the running reply (dropped to cut them off).
  std::unique_ptr<QObject> context_;
};

// The standard password dialog over parent: a user name and a masked password for the realm of
// host; false when cancelled. The password field is emptied before the dialog goes.
bool mAskPassword(QWidget* parent, const QString& host, const QString& realm, QString* user, QString* password);

// The download window: the basic and full sets, a progress bar, a message line and Done.
void mRunStartersDialog();
// Done's clean-up: the archives of both sets in the data and the preferences folders.
void mDeleteStarterArchives();
