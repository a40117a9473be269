/*
 * Shows two looping, muted gait movies in a small fixed-size tool window. Each GaitPlayer wraps a
 * QMediaPlayer with its own QAudioOutput and draws into itself. VidWin stacks two players under
 * their captions, centres itself on a screen and shows at once. load must follow construction: it
 * mutes both players, sets their sources through movieFile from the two models' video names, and
 * starts them.
 */
#include "ui/trial/vidwin.h"

#include <QApplication>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMediaPlayer>
#include <QScreen>
#include <QUrl>

#include "analysis/tfmodel.h"
#include "analysis/ttmodel.h"
#include "app/localizationstrings.h"

namespace pivora {

namespace {

// Converts using the view's explicit length, so the view needs no terminating null.
QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QLabel* caption(QWidget* parent, const char* name, const std::string& text, int top) {
  auto* label = new QLabel(QString::fromStdString(text), parent);
  label->setObjectName(name);
  // A 190-px caption at x 20 in the 230-px window is centred: 20 + 190 + 20 = 230.
  label->setGeometry(20, top, 190, 20);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

}  // namespace

GaitPlayer::GaitPlayer(QWidget* parent) : QVideoWidget(parent) {
  player_ = new QMediaPlayer(this);
  audio_ = new QAudioOutput(this);
  player_->setAudioOutput(audio_);
  // Each player draws into its own widget and starts again from the beginning when the movie ends.
  player_->setVideoOutput(this);
  player_->setLoops(QMediaPlayer::Infinite);
  // The area keeps its size whatever the movie.
  setAspectRatioMode(Qt::KeepAspectRatio);
}

GaitPlayer::~GaitPlayer() { player_->stop(); }

void GaitPlayer::setVolume(float volume) { audio_->setVolume(volume); }

void GaitPlayer::setMovie(const QString& path) { player_->setSource(QUrl::fromLocalFile(path)); }

void GaitPlayer::play() { player_->play(); }

VidWin::VidWin(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMinimizeButtonHint) {
  setWindowTitle(QStringLiteral("Video"));
  setFixedSize(230, 409);
  setAttribute(Qt::WA_DeleteOnClose);

  apGaitPlayer_ = new GaitPlayer(this);
  apGaitPlayer_->setObjectName("APgaitplayer");
  apGaitPlayer_->setGeometry(0, 25, 230, 170);
  mlGaitPlayer_ = new GaitPlayer(this);
  mlGaitPlayer_->setObjectName("MLgaitplayer");
  mlGaitPlayer_->setGeometry(0, 239, 230, 170);
  staticText1_ = caption(this, "StaticText1", LocalizationStrings::apstr(), 0);
  staticText2_ = caption(this, "StaticText2", LocalizationStrings::MLStr(), 215);

  // Centres on the screen of the parent's window, else of the active window, else on the primary
  // screen.
  const QWidget* front = parent ? parent->window() : QApplication::activeWindow();
  if (QScreen* screen = front ? front->screen() : QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  show();
}

QString VidWin::movieFile(const QString& base) {
  return QDir(QCoreApplication::applicationDirPath()).filePath(base + QStringLiteral(".mov"));
}

void VidWin::load() {
  // Both players are muted before their sources are set.
  apGaitPlayer_->setVolume(0);
  mlGaitPlayer_->setVolume(0);
  apGaitPlayer_->setMovie(movieFile(qs(cTTModel::apvideoName)));
  mlGaitPlayer_->setMovie(movieFile(qs(cTFModel::mlvideoname)));
  show();
  apGaitPlayer_->play();
  mlGaitPlayer_->play();
}

}  // namespace pivora
