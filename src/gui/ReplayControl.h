#pragma once
// The replay screen's clock, without any widget: how far back from the
// latest recorded moment the picture is (the back time t, 0 to span), how
// fast it moves (seconds of replay per second of real time: 0 stopped,
// 1 play, 2 fast forward, -1 backwards) and the first pad's stick, which
// steers the speed while no button does.

namespace ov {
namespace gui {

class ReplayControl {
 public:
  // Stick deflections that give at most this speed are ignored.
  static constexpr float STICK_THRESHOLD = 0.1f;
  // sign(x) * (1.5 |x|)^2.5, or 0 when that is at most the threshold.
  static float stick_speed(float x);

  // The screen opens paused at the latest moment of `span` recorded seconds.
  void open(float span);

  // "play": from the oldest moment when at the latest, then play or pause.
  void play_from_start();
  void toggle_play();
  // Back to the oldest moment, stopped.
  void go_to_beginning();
  void rewind() { button_speed_ = -1.0f; }
  void fast_forward();
  // Space: plays at speed 1 when stopped, else stops (the button look stays).
  void toggle_speed() { button_speed_ = button_speed_ == 0.0f ? 1.0f : 0.0f; }
  // The slider was moved by hand to `position` (hundredths of a second back).
  void slider_moved(int position);
  // The stick's deflection after the pad's dead zone, -1 to 1.
  void set_stick(float x) { stick_speed_ = stick_speed(x); }
  // One rendered frame of `seconds`: moves t by the speed, within 0 and span.
  void frame(float seconds);
  // Leaving the screen.
  void close() { button_speed_ = 1.0f; }

  float get_back_time() const { return t_; }
  float get_span() const { return span_; }
  bool is_playing() const { return playing_; }
  float get_button_speed() const { return button_speed_; }
  float get_stick_speed() const { return stick_speed_; }
  // The speed of the last frame: the buttons', or the stick's when they stop.
  float get_speed() const { return button_speed_ != 0.0f ? button_speed_ : stick_speed_; }
  // The play button shows "pause" (while playing) or "play".
  bool shows_pause() const { return shows_pause_; }
  // The progress bar in hundredths of a second: its range and how much of
  // the span lies before the shown moment.
  int progress_range() const { return hundredths(span_); }
  int progress_position() const;
  // The slider follows the shown moment, in hundredths of a second back.
  int slider_position() const { return hundredths(t_); }

 private:
  static int hundredths(float seconds);
  void clamp();
  float t_ = 0.0f;
  float span_ = 0.0f;
  bool playing_ = false;
  bool shows_pause_ = false;
  float button_speed_ = 0.0f;
  float stick_speed_ = 0.0f;
};

}  // namespace gui
}  // namespace ov
