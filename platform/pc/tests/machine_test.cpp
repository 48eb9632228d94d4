// The machine: the BIOS data area, mode sets, ports, running a program, time, the bell and line input.
#include "platform/pc/machine.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/pc/conio.h"

namespace {

using namespace pc;

Config with_adapter(Adapter a) {
  Config c;
  c.adapter = a;
  return c;
}

TEST(Machine, BiosDataAreaDescribesTheDisplay) {
  struct Case {
    Adapter adapter;
    int video_bits;  // equipment word bits 4-5
    int mode;
    uint16_t crtc;
    uint16_t segment;
    int width, height;
  };
  const Case cases[] = {
      {Adapter::Vga, 2, 3, 0x3D4, 0xB800, 720, 400}, {Adapter::Ega, 2, 3, 0x3D4, 0xB800, 640, 350},
      {Adapter::Cga, 2, 3, 0x3D4, 0xB800, 640, 200}, {Adapter::Att, 2, 3, 0x3D4, 0xB800, 640, 400},
      {Adapter::Mda, 3, 7, 0x3B4, 0xB000, 720, 350},
      {Adapter::Hercules, 3, 7, 0x3B4, 0xB000, 720, 350},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.adapter));
    Machine m(with_adapter(c.adapter));
    EXPECT_EQ((m.peekw(0x40, 0x10) >> 4) & 3, c.video_bits);
    EXPECT_EQ(m.peekb(0x40, 0x49), c.mode);
    EXPECT_EQ(m.peekw(0x40, 0x4A), 80);
    EXPECT_EQ(m.peekw(0x40, 0x63), c.crtc);
    EXPECT_EQ(m.text_segment(), c.segment);
    EXPECT_EQ(m.video_state().mode, c.mode);
    EXPECT_EQ(m.video_state().page, 0);
    EXPECT_EQ(m.display_width(), c.width);
    EXPECT_EQ(m.display_height(), c.height);
    EXPECT_EQ(m.ega_info().has_value(), c.adapter == Adapter::Ega || c.adapter == Adapter::Vga);
  }
}

TEST(Machine, TextMemoryAtTheAdaptersSegment) {
  Machine colour;
  colour.pokeb(0xB800, 2 * 81, 'Q');      // row 2, column 2
  colour.pokeb(0xB800, 2 * 81 + 1, 0x4F);
  EXPECT_EQ(colour.screen().cell(2, 2), (Cell{'Q', 0x4F}));
  EXPECT_EQ(colour.peekb(0xB000, 2 * 81), 0xFF);  // nothing at the monochrome segment
  Machine mono(with_adapter(Adapter::Mda));
  mono.pokeb(0xB000, 0, 'M');
  EXPECT_EQ(mono.screen().cell(1, 1).ch, 'M');
  EXPECT_EQ(mono.peekb(0xB000, 0), 'M');
}

TEST(Machine, ShiftFlagsAndCursorInTheDataArea) {
  Machine m;
  m.keyboard().tap(scan::CapsLock);
  m.keyboard().press(scan::LShift);
  EXPECT_EQ(m.peekb(0x40, 0x17), shift::CapsLock | shift::NumLock | shift::LeftShift);
  EXPECT_EQ(m.peekb(0x0000, 0x0417), m.peekb(0x40, 0x17));  // same byte, other segment
  m.screen().set_cursor(12, 7);
  EXPECT_EQ(m.peekb(0x40, 0x50), 11);
  EXPECT_EQ(m.peekb(0x40, 0x51), 6);
  m.pokeb(0x40, 0x17, shift::ScrollLock);  // programs set lock states this way
  EXPECT_EQ(m.bios_shift_state() & 0x70, shift::ScrollLock);
}

TEST(Machine, ModeSetFollowsTheAdapter) {
  Machine vga;
  EXPECT_FALSE(vga.set_video_mode(7));
  EXPECT_FALSE(vga.set_video_mode(0x13));  // a mode no card of the PC has
  vga.screen().cputs("x");
  EXPECT_TRUE(vga.set_video_mode(0x83));  // bit 7: the screen is kept
  EXPECT_EQ(vga.screen().cell(1, 1).ch, 'x');
  EXPECT_TRUE(vga.set_video_mode(1));
  EXPECT_EQ(vga.screen().columns(), 40);
  EXPECT_EQ(vga.screen().cell(1, 1).ch, ' ');  // cleared
  EXPECT_EQ(vga.peekb(0x40, 0x49), 1);
  EXPECT_TRUE(vga.set_text_rows(50));
  EXPECT_EQ(vga.peekb(0x40, 0x84), 49);
  EXPECT_EQ(vga.screen().char_height(), 8);
  Machine mono(with_adapter(Adapter::Mda));
  EXPECT_FALSE(mono.set_video_mode(3));
  EXPECT_FALSE(mono.set_text_rows(43));
  Machine ega(with_adapter(Adapter::Ega));
  EXPECT_TRUE(ega.set_text_rows(43));
  EXPECT_FALSE(ega.set_text_rows(50));
  Machine none(with_adapter(Adapter::None));
  EXPECT_FALSE(none.set_video_mode(3));
}

// Fills the card's page with one colour.
void fill_card(gfx::VideoCard& card, int colour) {
  for (int y = 0; y < card.info().height; ++y) card.fill_span(0, card.info().width - 1, y, colour);
}

TEST(Machine, GraphicsModesGoToTheCard) {
  Machine m;
  Machine ega(with_adapter(Adapter::Ega));
  EXPECT_FALSE(ega.set_video_mode(0x12));  // VGA only
  EXPECT_FALSE(ega.in_graphics_mode());
  ASSERT_TRUE(m.set_video_mode(0x10));
  EXPECT_EQ(m.card().mode(), gfx::VideoMode::ega_640x350);
  EXPECT_TRUE(m.in_graphics_mode());
  EXPECT_EQ(m.peekb(0x40, 0x49), 0x10);
  EXPECT_EQ(m.display_width(), 640);
  fill_card(m.card(), 1);
  m.mouse().reset();
  m.mouse().show();
  m.mouse().host_move(0, 0);
  Frame f;
  m.render(f);
  EXPECT_EQ(f.width, 640);
  EXPECT_EQ(f.at(300, 200), 0xFF0000AAu);
  EXPECT_EQ(f.at(0, 0), 0xFF000000u);  // the pointer's outline over the frame
  EXPECT_EQ(f.at(1, 2), 0xFFFFFFFFu);
  EXPECT_EQ(m.card().plane_byte(0, 0), 0xFF);  // ...and never in display memory
  EXPECT_EQ(m.card().plane_byte(1, 0), 0x00);
  ASSERT_TRUE(m.set_video_mode(3));
  EXPECT_FALSE(m.in_graphics_mode());
  EXPECT_FALSE(m.card().in_graphics());
  EXPECT_EQ(m.display_width(), 720);

  // The graphics library leaves and enters graphics by itself (restorecrtmode,
  // setgraphmode): the machine notices at its next wait.
  m.screen().cputs("old");
  ASSERT_TRUE(m.set_video_mode(0x10));
  m.card().set_text_mode();
  EXPECT_FALSE(m.in_graphics_mode());
  m.keyboard().type('k');
  EXPECT_EQ(m.getch(), 'k');
  EXPECT_EQ(m.screen().cell(1, 1).ch, ' ');  // cleared as the BIOS did
  EXPECT_EQ(m.video_state().mode, 3);
  m.card().set_mode(gfx::VideoMode::ega_640x350);
  EXPECT_TRUE(m.in_graphics_mode());
  m.sync_display();
  EXPECT_EQ(m.video_state().mode, 0x10);
  EXPECT_EQ(m.mouse().screen_height(), 350);
  ASSERT_TRUE(m.set_video_mode(3));

  // Hercules graphics has no BIOS mode of its own: the BIOS still reports 7.
  Machine herc(with_adapter(Adapter::Hercules));
  EXPECT_FALSE(herc.set_video_mode(0x10));
  ASSERT_TRUE(herc.set_video_mode(hercules_graphics_mode));
  EXPECT_TRUE(herc.in_graphics_mode());
  EXPECT_EQ(herc.video_state().mode, 7);
  EXPECT_EQ(herc.peekb(0x40, 0x49), 7);
  EXPECT_EQ(herc.display_width(), 720);
}

// The BIOS mode set takes what each adapter's card can show, and nothing else.
TEST(Machine, GraphicsModeSetsPerAdapter) {
  struct Row {
    Adapter adapter;
    std::vector<int> shown, refused;
  };
  const Row rows[] = {
      {Adapter::Vga, {4, 5, 6, 0x0E, 0x10, 0x11, 0x12}, {0x40, hercules_graphics_mode, 0x13, 7}},
      {Adapter::Ega, {4, 6, 0x0E, 0x10}, {0x11, 0x12, 0x40, hercules_graphics_mode}},
      {Adapter::Cga, {4, 5, 6}, {0x0E, 0x10, 0x12, 0x40}},
      {Adapter::Att, {4, 6, 0x40}, {0x0E, 0x10, 0x12}},
      {Adapter::Hercules, {hercules_graphics_mode}, {4, 6, 0x10, 0x12, 3}},
      {Adapter::Mda, {}, {4, 6, 0x10, hercules_graphics_mode, 3}},
      {Adapter::None, {}, {3, 4, 6, 0x10, 0x12}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(adapter_name(r.adapter)));
    Machine m(with_adapter(r.adapter));
    int text = is_monochrome(r.adapter) ? 7 : 3;
    for (int mode : r.shown) {
      ASSERT_TRUE(m.set_video_mode(mode)) << mode;
      EXPECT_TRUE(m.in_graphics_mode());
      EXPECT_EQ(m.video_state().mode, m.card().bios_mode());
      ASSERT_TRUE(m.set_video_mode(text));
      EXPECT_FALSE(m.card().in_graphics());
    }
    for (int mode : r.refused) {
      EXPECT_FALSE(m.set_video_mode(mode)) << mode;
      EXPECT_FALSE(m.in_graphics_mode());
    }
  }
}

// Direct access to the EGA/VGA registers goes through the machine's ports to the card.
TEST(Machine, SequencerAndGraphicsControllerPortsReachTheCard) {
  Machine m;
  ASSERT_TRUE(m.set_video_mode(0x12));
  m.outportb(0x3C4, 2);
  m.outportb(0x3C5, 0x04);
  EXPECT_EQ(m.card().map_mask(), 0x04);
  EXPECT_EQ(m.inportb(0x3C5), 0x04);
  m.outportb(0x3CE, 4);
  m.outportb(0x3CF, 2);
  EXPECT_EQ(m.card().read_map_select(), 2);
  m.card().write_byte(0, 0xA5);
  EXPECT_EQ(m.card().plane_byte(2, 0), 0xA5);
  EXPECT_EQ(m.card().plane_byte(0, 0), 0x00);
  EXPECT_EQ(m.card().read_byte(0), 0xA5);
}

TEST(Machine, RetraceComesAndGoesOnTheStatusPort) {
  // The painter of stored screens waits for bit 0 to go from 0 to 1 before each cell.
  Machine cga(with_adapter(Adapter::Cga));
  int rises = 0, vertical = 0;
  uint8_t last = cga.inportb(0x3DA);
  for (int i = 0; i < 64; ++i) {
    uint8_t v = cga.inportb(0x3DA);
    if ((v & 1) && !(last & 1)) ++rises;
    if (v & 8) ++vertical;
    last = v;
  }
  EXPECT_EQ(rises, 32);
  EXPECT_GT(vertical, 0);
  EXPECT_EQ(cga.inportb(0x3C5), 0xFF);  // a CGA has no sequencer
}

TEST(Machine, ReadingAKeyWithoutAHostEndsTheProgram) {
  Machine m;
  m.keyboard().type('k');
  bool after = false;
  int code = run(m, [&] {
    EXPECT_EQ(getch(), 'k');
    getch();  // no key and nobody to ask: the program ends
    after = true;
    return 5;
  });
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(after);
}

TEST(Machine, ExitCodeAndCurrentMachine) {
  Machine m;
  EXPECT_EQ(current(), nullptr);
  int code = run(m, [&]() -> int {
    EXPECT_EQ(current(), &m);
    cputs("hi");
    m.exit(3);
  });
  EXPECT_EQ(code, 3);
  EXPECT_EQ(current(), nullptr);
  EXPECT_EQ(m.screen().row_text(1).substr(0, 2), "hi");
  EXPECT_THROW(clrscr(), std::logic_error);
  EXPECT_EQ(run(m, [] { return 9; }), 9);
}

// However a program leaves, the machine that was current before it is current again.
TEST(Machine, RunPutsThePreviousMachineBack) {
  Machine outer, inner;
  run(outer, [&] {
    EXPECT_EQ(run(inner, [&] {
                EXPECT_EQ(current(), &inner);
                return 4;
              }),
              4);
    EXPECT_EQ(current(), &outer);
    run(inner, [&]() -> int { inner.exit(2); });
    EXPECT_EQ(current(), &outer);
    EXPECT_THROW(run(inner, []() -> int { throw std::runtime_error("fault"); }), std::runtime_error);
    EXPECT_EQ(current(), &outer);
    return 0;
  });
  EXPECT_EQ(current(), nullptr);
}

TEST(Machine, BiosKeyServiceThroughTheConsoleCalls) {
  Machine m;
  run(m, [&] {
    EXPECT_EQ(bioskey(1), 0);  // nothing waits (and no host to ask)
    m.keyboard().tap(scan::Down, true);
    EXPECT_EQ(bioskey(1), 0x5000);  // classic service: the grey key without its E0h
    EXPECT_EQ(bioskey(0x11), 0x50E0);
    EXPECT_EQ(bioskey(0), 0x5000);
    m.keyboard().tap(scan::ScrollLock, false, shift::Ctrl);
    EXPECT_EQ(bioskey(1), -1);
    EXPECT_EQ(bioskey(0), 0);
    m.keyboard().tap(scan::CapsLock);
    EXPECT_EQ(bioskey(2) & shift::CapsLock, shift::CapsLock);
    return 0;
  });
}

TEST(Machine, VirtualTimeMovesOnlyWithDelays) {
  Machine m(Config{}, Clock(Clock::Kind::Virtual, 3600 * 1000));
  auto t0 = m.gettime();
  EXPECT_EQ(t0.hour, 1);
  EXPECT_EQ(t0.hundredths, 0);
  m.delay(1234);
  auto t1 = m.gettime();
  EXPECT_EQ(t1.second, 1);
  EXPECT_EQ(t1.hundredths, 23);
  EXPECT_EQ(m.clock().now_centiseconds(), 360000u + 123);
  EXPECT_EQ(m.peekw(0x40, 0x6C), uint16_t(m.clock().bios_ticks()));
}

TEST(Machine, BellReachesTheHost) {
  Machine m;
  m.screen().cputs("\a\a");
  EXPECT_EQ(m.bell_count(), 2);
}

TEST(Machine, ConsoleReadLineEditsAndEchoes) {
  Machine m;
  for (char c : std::string("abX\bc\r")) m.keyboard().type(c);
  std::string line = m.read_line(10);
  EXPECT_EQ(line, "abc");
  EXPECT_EQ(m.screen().row_text(1).substr(0, 4), "abc ");
  EXPECT_EQ(m.screen().cursor_row(), 2);
}

TEST(Machine, TextRenderingPaintsGlyphsCursorAndBlink) {
  Machine m;
  auto& s = m.screen();
  s.textattr(0x9E);  // blinking yellow on blue
  s.cputs("\xDB");   // full block
  s.textattr(0x07);
  s.cputs("\xC4");   // horizontal line: the ninth column continues it
  Frame on, off;
  m.render(on, true, false);
  m.render(off, false, false);
  ASSERT_EQ(on.width, 720);
  ASSERT_EQ(on.height, 400);
  EXPECT_EQ(on.at(4, 8), palette16(14));
  EXPECT_EQ(off.at(4, 8), palette16(1));  // blinking: hidden in the off phase
  int line_y = -1;
  for (int y = 0; y < 16 && line_y < 0; ++y)
    if (on.at(9 + 4, y) == palette16(7)) line_y = y;
  ASSERT_GE(line_y, 0);
  EXPECT_EQ(on.at(9 + 8, line_y), palette16(7));
  // With blinking switched off bit 7 gives the bright background.
  m.set_blink(false);
  m.render(off, false, false);
  EXPECT_EQ(off.at(4, 8), palette16(14));
  Frame cur;
  m.render(cur, true, true);  // the cursor stands at column 3, scan lines 14 and 15
  EXPECT_EQ(cur.at(18 + 3, 15), palette16(7));
  EXPECT_EQ(on.at(18 + 3, 15), palette16(0));
}

TEST(Machine, TextPointerInvertsItsCellOnly) {
  Machine m;
  m.screen().textattr(0x1F);
  m.screen().clrscr();
  m.mouse().reset();
  m.mouse().show();
  m.mouse().host_move(8 * 10, 8 * 4);  // column 11, row 5
  Frame f;
  m.render(f, true, false);
  EXPECT_EQ(f.at(10 * 9 + 1, 4 * 16 + 1), palette16(6));  // 0x1F ^ 0x77 = 0x68
  EXPECT_EQ(f.at(9 * 9 + 1, 4 * 16 + 1), palette16(1));
  EXPECT_EQ(m.screen().cell(11, 5).attr, 0x1F);  // never in display memory
}

TEST(Mouse, DriverServices) {
  Mouse mouse;
  auto r = mouse.reset();
  EXPECT_EQ(r.status, -1);
  EXPECT_EQ(r.buttons, 2);
  EXPECT_FALSE(mouse.visible());
  mouse.show();
  mouse.show();  // the counter stops at shown
  EXPECT_TRUE(mouse.visible());
  mouse.hide();
  EXPECT_FALSE(mouse.visible());
  mouse.show();
  EXPECT_TRUE(mouse.visible());
  mouse.set_position(635, 0);
  EXPECT_EQ(mouse.position().x, 632);  // whole cells in text modes
  mouse.set_x_range(70, 300);
  EXPECT_EQ(mouse.position().x, 296);
  mouse.host_button(0, true);
  mouse.host_button(0, false);
  mouse.host_button(1, true);
  EXPECT_EQ(mouse.position().buttons, 2);
  auto rel = mouse.released(0);
  EXPECT_EQ(rel.count, 1);
  EXPECT_EQ(rel.x, 296);
  EXPECT_EQ(mouse.released(0).count, 0);  // the count was reset
  EXPECT_EQ(mouse.pressed(1).count, 1);
  Mouse none(false);
  EXPECT_EQ(none.reset().status, 0);
}

TEST(Mouse, HostPixelsBecomeDriverUnits) {
  Machine m;
  m.mouse().reset();
  m.mouse_from_pixel(719, 399);
  EXPECT_EQ(m.mouse().position().x, 632);
  EXPECT_EQ(m.mouse().position().y, 192);
  m.mouse_from_pixel(9 * 5 + 3, 16 * 2 + 3);  // column 6, row 3
  EXPECT_EQ(m.mouse().position().x, 40);
  EXPECT_EQ(m.mouse().position().y, 16);
}

}  // namespace
