#include "host/dos_main.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <cstdlib>
#include <iostream>

#include "host/headless_host.h"
#include "host/pc_window.h"
#include "platform/base/files.h"
#include "platform/base/start_up.h"
#include "platform/pc/resident.h"

namespace host {

namespace {

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// The screen as text and as a picture, into the snapshot folder.
void snapshot(const pc::Machine& m, const std::filesystem::path& dir, const std::string& name) {
  std::string err;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (!suite::write_file_atomic(dir / (name + ".txt"), dump_screen(m), &err) ||
      !write_screen_png(m, dir / (name + ".png"), &err))
    std::cerr << "snapshot " << name << ": " << err << "\n";
}

int run_headless(const std::string& script, const std::string& title,
                 const std::function<int(pc::Machine&)>& program) {
  std::optional<HeadlessHost> h;
  try {
    h.emplace(script);
  } catch (const std::invalid_argument& e) {
    std::cerr << title << ": " << e.what() << "\n";
    return 2;
  }
  pc::Machine m(pc::Config::from_environment(), pc::Clock(pc::Clock::Kind::Virtual));
  pc::hook_resident_drivers(m);
  std::string snaps = env("SUITE_PC_SNAPSHOTS");
  if (!snaps.empty()) h->on_snap = [&](pc::Machine& mm, const std::string& name) { snapshot(mm, snaps, name); };
  std::string step = env("SUITE_PC_KEY_STEP_MS");
  if (!step.empty()) {
    char* end = nullptr;
    long ms = std::strtol(step.c_str(), &end, 10);
    if (*end != '\0' || ms < 0 || ms > 3'600'000) {
      std::cerr << title << ": SUITE_PC_KEY_STEP_MS: not a number of milliseconds: " << step << "\n";
      return 2;
    }
    h->set_key_step_ms(int(ms));
  }
  m.set_host(&*h);
  int code = pc::run(m, [&] { return program(m); });
  if (!snaps.empty()) snapshot(m, snaps, "final");
  if (!h->await_failed().empty()) {
    std::cerr << title << ": the script waited in vain for \"" << h->await_failed() << "\" on the screen\n";
    return script_ran_out_status;
  }
  if (h->ran_out()) {
    std::cerr << title << ": the script ran out at " << (h->ran_out_at_key_wait() ? "a key wait" : "a poll")
              << " before the program ended\n";
    return script_ran_out_status;
  }
  return code;
}

}  // namespace

int dos_main(int argc, char** argv, const std::string& title, const std::function<int(pc::Machine&)>& program) {
  // A script that is set, even an empty one, means headless.
  bool headless = std::getenv("SUITE_PC_SCRIPT") != nullptr;
  std::string script = env("SUITE_PC_SCRIPT");
  std::string script_file = env("SUITE_PC_SCRIPT_FILE");
  if (!script_file.empty()) {
    std::string err;
    auto text = suite::read_file(script_file, &err);
    if (!text) {
      std::cerr << title << ": " << script_file << ": " << err << "\n";
      return 2;
    }
    script = *text;
  }
  if (headless || !script_file.empty()) return run_headless(script, title, program);

  QApplication app(argc, argv);
  suite::start_up();  // QApplication has just set the user's locale
  QApplication::setApplicationName(QString::fromStdString(title));
  pc::Machine m(pc::Config::from_environment(), pc::Clock(pc::Clock::Kind::Real));
  pc::hook_resident_drivers(m);
  PcWindow w(m);
  std::string grab = env("SUITE_PC_GRAB");
  if (!grab.empty()) {
    std::string after = env("SUITE_PC_GRAB_AFTER");
    int ms = after.empty() ? 1000 : std::atoi(after.c_str());
    // Timed from the first picture, so that a slow start (a loaded machine, the sanitizer
    // build) does not take the picture before the program has drawn anything.
    QObject::connect(&w, &PcWindow::first_painted, &w, [&w, grab, ms] {
      QTimer::singleShot(ms, &w, [&w, grab] {
        // What the screen shows of the window, as it was last painted; the widget's own
        // rendering where the platform cannot read the screen back.
        QPixmap shot = w.screen() ? w.screen()->grabWindow(w.winId()) : QPixmap();
        if (shot.isNull()) shot = w.grab();
        if (!shot.save(QString::fromStdString(grab), "PNG")) std::cerr << "cannot save " << grab << "\n";
        w.close();
      });
    });
  }
  w.show();
  int code = pc::run(m, [&] { return program(m); });
  // A message the program wrote after its last key wait (a usage or start-up error)
  // stays on view until a key or a close.
  if (!w.closed() && m.wrote_after_key_wait()) w.keep_final_screen();
  return code;
}

}  // namespace host
