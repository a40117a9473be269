#pragma once
// The gait video window: an anterior-posterior and a medial-lateral movie,
// one above the other under their captions, both silent and looping.  The
// result window's LoadVideo opens it; no command of the program does.
#include <QString>
#include <QVideoWidget>
#include <QWidget>

class QAudioOutput;
class QLabel;
class QMediaPlayer;

namespace pivora {

// A movie area with its own player and muted audio output.
class GaitPlayer : public QVideoWidget {
 public:
  explicit GaitPlayer(QWidget* parent = nullptr);
  ~GaitPlayer() override;

  QMediaPlayer* player() const { return player_; }
  QAudioOutput* audio() const { return audio_; }
  void setVolume(float volume);
  // The movie file; a missing or unreadable one leaves the area empty.
  void setMovie(const QString& path);
  void play();

 private:
  QMediaPlayer* player_ = nullptr;
  QAudioOutput* audio_ = nullptr;
};

class VidWin : public QWidget {
 public:
  // Created on screen with its captions and two empty players.
  explicit VidWin(QWidget* parent = nullptr);

  GaitPlayer* APgaitplayer() const { return apGaitPlayer_; }
  GaitPlayer* MLgaitplayer() const { return mlGaitPlayer_; }
  QLabel* StaticText1() const { return staticText1_; }
  QLabel* StaticText2() const { return staticText2_; }

  // Silences both players, gives them the movies named by the two models'
  // video names (with ".mov", beside the program) and starts them.
  void load();

  // "<base>.mov" in the program's own folder.
  static QString movieFile(const QString& base);

 private:
  GaitPlayer* apGaitPlayer_ = nullptr;
  GaitPlayer* mlGaitPlayer_ = nullptr;
  QLabel* staticText1_ = nullptr;
  QLabel* staticText2_ = nullptr;
};

}  // namespace pivora
