// SPDX-License-Identifier: MIT
// The key decoder on byte sequences as terminals send them, whole and split.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/key_decoder.hpp"

namespace {

using console::keys::KeyDecoder;
using Codes = std::vector<uint8_t>;

// Takes codes while code_ready reports one, in the order take_code yields them, so the caller gets
// every code a step produced; an empty result means the step produced none.
Codes drain(KeyDecoder& decoder) {
    Codes codes;
    while (console::keys::code_ready(decoder)) {
        codes.push_back(console::keys::take_code(decoder));
    }
    return codes;
}

// Feeds every byte, taking the codes as they come, then reports that nothing more came.
Codes decode(const std::string& bytes) {
    // A fresh decoder for each call, so no state carries from one case into the next.
    KeyDecoder decoder;
    Codes codes;
    for (const char c : bytes) {
        console::keys::feed_byte(decoder, static_cast<uint8_t>(c));
        const Codes more = drain(decoder);
        codes.insert(codes.end(), more.begin(), more.end());
    }
    // Without this timeout, a trailing lone Escape or a sequence left open, as in the cut-short
    // cases, would never produce its 27.
    console::keys::feed_timeout(decoder);
    const Codes more = drain(decoder);
    codes.insert(codes.end(), more.begin(), more.end());
    // Checked in every decode call: once the timeout has been fed, no half-read sequence may
    // remain, whatever the bytes were.
    EXPECT_FALSE(console::keys::key_pending(decoder));
    return codes;
}

// One table row: a name for failure messages, the bytes a terminal sends, and the codes the
// decoder must give for them, in order.
struct Case {
    const char* name;
    std::string bytes;
    Codes codes;
};

// One key press, sent as one sequence.
const std::vector<Case> NAMED_KEYS = {
    {"xterm Up", "\x1b[A", {0, 72}},
    {"xterm Down", "\x1b[B", {0, 80}},
    {"xterm Right", "\x1b[C", {0, 77}},
    {"xterm Left", "\x1b[D", {0, 75}},
    {"application Up", "\x1bOA", {0, 72}},
    {"application Left", "\x1bOD", {0, 75}},
    {"Ctrl+Up", "\x1b[1;5A", {0, 72}},
    {"Shift+Alt+Right", "\x1b[1;4C", {0, 77}},
    {"xterm Home", "\x1b[H", {0, 71}},
    {"xterm End", "\x1b[F", {0, 79}},
    {"application Home", "\x1bOH", {0, 71}},
    {"application End", "\x1bOF", {0, 79}},
    {"Ctrl+End", "\x1b[1;5F", {0, 79}},
    {"VT220 Home", "\x1b[1~", {0, 71}},
    {"VT220 End", "\x1b[4~", {0, 79}},
    {"rxvt Home", "\x1b[7~", {0, 71}},
    {"rxvt End", "\x1b[8~", {0, 79}},
    {"Insert", "\x1b[2~", {0, 82}},
    {"Delete", "\x1b[3~", {0, 83}},
    {"Page Up", "\x1b[5~", {0, 73}},
    {"Page Down", "\x1b[6~", {0, 81}},
    {"Shift+Delete", "\x1b[3;2~", {0, 83}},
    {"rxvt Shift+Insert", "\x1b[2$", {0, 82}},
    {"rxvt Ctrl+Delete", "\x1b[3^", {0, 83}},
    {"rxvt Ctrl+Shift+Page Up", "\x1b[5@", {0, 73}},
    {"rxvt Shift+Up", "\x1b[a", {0, 72}},
    {"rxvt Ctrl+Left", "\x1bOd", {0, 75}},
    {"rxvt Alt+Up", "\x1b\x1b[A", {0, 72}},
    {"F1 SS3", "\x1bOP", {0, 59}},
    {"F2 SS3", "\x1bOQ", {0, 60}},
    {"F3 SS3", "\x1bOR", {0, 61}},
    {"F4 SS3", "\x1bOS", {0, 62}},
    {"Shift+F1", "\x1b[1;2P", {0, 59}},
    {"old xterm Ctrl+F4", "\x1bO5S", {0, 62}},
    {"VT220 F1", "\x1b[11~", {0, 59}},
    {"VT220 F4", "\x1b[14~", {0, 62}},
    {"F5", "\x1b[15~", {0, 63}},
    {"F6", "\x1b[17~", {0, 64}},
    {"F7", "\x1b[18~", {0, 65}},
    {"F8", "\x1b[19~", {0, 66}},
    {"F9", "\x1b[20~", {0, 67}},
    {"F10", "\x1b[21~", {0, 68}},
    {"F11", "\x1b[23~", {0, 133}},
    {"F12", "\x1b[24~", {0, 134}},
    {"Ctrl+F5", "\x1b[15;5~", {0, 63}},
    {"Linux F1", "\x1b[[A", {0, 59}},
    {"Linux F5", "\x1b[[E", {0, 63}},
    {"keypad Enter", "\x1bOM", {13}},
    {"keypad 1", "\x1bOq", {'1'}},
    {"keypad 6", "\x1bOv", {'6'}},
    {"keypad minus", "\x1bOm", {'-'}},
};

// Each entry is fed whole and ended by a timeout. The cursor and function keys must give exactly 0
// and then their second code, and the keypad entries must give the one plain code the table lists.
TEST(KeyDecoder, NamedKeysGiveZeroAndTheirSecondCode) {
    for (const Case& c : NAMED_KEYS) {
        EXPECT_EQ(decode(c.bytes), c.codes) << c.name;
    }
}

// Bytes that arrive one at a time, each read on its own: nothing comes out before the last.
TEST(KeyDecoder, SplitSequenceGivesNothingUntilItsLastByte) {
    // Every entry is at least three bytes long, so the loop feeds at least two bytes before the
    // last one, and c.bytes.back() is never taken on an empty string.
    for (const Case& c : NAMED_KEYS) {
        KeyDecoder decoder;
        for (std::size_t i = 0; i + 1 < c.bytes.size(); ++i) {
            console::keys::feed_byte(decoder, static_cast<uint8_t>(c.bytes[i]));
            // key_pending must stay true throughout: the decoder has to report that it holds a
            // partial key even though it has given no code.
            EXPECT_FALSE(console::keys::code_ready(decoder)) << c.name << " after byte " << i;
            EXPECT_TRUE(console::keys::key_pending(decoder)) << c.name << " after byte " << i;
        }
        // No timeout is fed here, so each sequence must complete on its own last byte, without any
        // pause.
        console::keys::feed_byte(decoder, static_cast<uint8_t>(c.bytes.back()));
        EXPECT_EQ(drain(decoder), c.codes) << c.name;
        EXPECT_FALSE(console::keys::key_pending(decoder)) << c.name;
    }
}

// What the terminal descriptions say common terminals send for the named keys, alone and with
// Shift, Ctrl and Alt (the key capabilities of `infocmp -1 -x NAME`, as the terminal
// descriptions of the system give them). Above kf12 the xterm-like terminals number the F keys
// with their modifiers (kf13 is Shift+F1, kf25 Ctrl+F1, and so on), while rxvt and the Linux
// console send kf13 to kf20 for Shift+F3 to Shift+F10.
struct TerminalKeys {
    const char* terminal;
    // Chooses how named_key numbers kf13 and above: true maps kf13 to kf20 onto F3 to F10, and
    // false cycles every twelve names back to F1.
    bool f13_is_shift_f3;
    const char* capabilities;
};

// Each entry holds capabilities in infocmp's comma-separated name=value form. The terminfo escapes
// stay as text for unescape to turn into bytes, and capabilities skips the line breaks of the raw
// strings.
const std::vector<TerminalKeys> TERMINALS = {
    {"xterm-256color", false,
     R"(kDC=\E[3;2~, kEND=\E[1;2F, kHOM=\E[1;2H, kIC=\E[2;2~, kLFT=\E[1;2D, kNXT=\E[6;2~,
kPRV=\E[5;2~, kRIT=\E[1;2C, kcub1=\EOD, kcud1=\EOB, kcuf1=\EOC, kcuu1=\EOA,
kdch1=\E[3~, kend=\EOF, kf1=\EOP, kf10=\E[21~, kf11=\E[23~, kf12=\E[24~, kf13=\E[1;2P,
kf14=\E[1;2Q, kf15=\E[1;2R, kf16=\E[1;2S, kf17=\E[15;2~, kf18=\E[17;2~, kf19=\E[18;2~,
kf2=\EOQ, kf20=\E[19;2~, kf21=\E[20;2~, kf22=\E[21;2~, kf23=\E[23;2~, kf24=\E[24;2~,
kf25=\E[1;5P, kf26=\E[1;5Q, kf27=\E[1;5R, kf28=\E[1;5S, kf29=\E[15;5~, kf3=\EOR,
kf30=\E[17;5~, kf31=\E[18;5~, kf32=\E[19;5~, kf33=\E[20;5~, kf34=\E[21;5~,
kf35=\E[23;5~, kf36=\E[24;5~, kf37=\E[1;6P, kf38=\E[1;6Q, kf39=\E[1;6R, kf4=\EOS,
kf40=\E[1;6S, kf41=\E[15;6~, kf42=\E[17;6~, kf43=\E[18;6~, kf44=\E[19;6~,
kf45=\E[20;6~, kf46=\E[21;6~, kf47=\E[23;6~, kf48=\E[24;6~, kf49=\E[1;3P, kf5=\E[15~,
kf50=\E[1;3Q, kf51=\E[1;3R, kf52=\E[1;3S, kf53=\E[15;3~, kf54=\E[17;3~, kf55=\E[18;3~,
kf56=\E[19;3~, kf57=\E[20;3~, kf58=\E[21;3~, kf59=\E[23;3~, kf6=\E[17~, kf60=\E[24;3~,
kf61=\E[1;4P, kf62=\E[1;4Q, kf63=\E[1;4R, kf7=\E[18~, kf8=\E[19~, kf9=\E[20~,
khome=\EOH, kich1=\E[2~, kind=\E[1;2B, knp=\E[6~, kpp=\E[5~, kri=\E[1;2A, kDC3=\E[3;3~,
kDC4=\E[3;4~, kDC5=\E[3;5~, kDC6=\E[3;6~, kDC7=\E[3;7~, kDN=\E[1;2B, kDN3=\E[1;3B,
kDN4=\E[1;4B, kDN5=\E[1;5B, kDN6=\E[1;6B, kDN7=\E[1;7B, kEND3=\E[1;3F, kEND4=\E[1;4F,
kEND5=\E[1;5F, kEND6=\E[1;6F, kEND7=\E[1;7F, kHOM3=\E[1;3H, kHOM4=\E[1;4H,
kHOM5=\E[1;5H, kHOM6=\E[1;6H, kHOM7=\E[1;7H, kIC3=\E[2;3~, kIC4=\E[2;4~, kIC5=\E[2;5~,
kIC6=\E[2;6~, kIC7=\E[2;7~, kLFT3=\E[1;3D, kLFT4=\E[1;4D, kLFT5=\E[1;5D, kLFT6=\E[1;6D,
kLFT7=\E[1;7D, kNXT3=\E[6;3~, kNXT4=\E[6;4~, kNXT5=\E[6;5~, kNXT6=\E[6;6~,
kNXT7=\E[6;7~, kPRV3=\E[5;3~, kPRV4=\E[5;4~, kPRV5=\E[5;5~, kPRV6=\E[5;6~,
kPRV7=\E[5;7~, kRIT3=\E[1;3C, kRIT4=\E[1;4C, kRIT5=\E[1;5C, kRIT6=\E[1;6C,
kRIT7=\E[1;7C, kUP=\E[1;2A, kUP3=\E[1;3A, kUP4=\E[1;4A, kUP5=\E[1;5A, kUP6=\E[1;6A,
kUP7=\E[1;7A)"},
    {"tmux-256color", false,
     R"(kDC=\E[3;2~, kEND=\E[1;2F, kHOM=\E[1;2H, kIC=\E[2;2~, kLFT=\E[1;2D, kNXT=\E[6;2~,
kPRV=\E[5;2~, kRIT=\E[1;2C, kcub1=\EOD, kcud1=\EOB, kcuf1=\EOC, kcuu1=\EOA,
kdch1=\E[3~, kend=\E[4~, kf1=\EOP, kf10=\E[21~, kf11=\E[23~, kf12=\E[24~, kf13=\E[1;2P,
kf14=\E[1;2Q, kf15=\E[1;2R, kf16=\E[1;2S, kf17=\E[15;2~, kf18=\E[17;2~, kf19=\E[18;2~,
kf2=\EOQ, kf20=\E[19;2~, kf21=\E[20;2~, kf22=\E[21;2~, kf23=\E[23;2~, kf24=\E[24;2~,
kf25=\E[1;5P, kf26=\E[1;5Q, kf27=\E[1;5R, kf28=\E[1;5S, kf29=\E[15;5~, kf3=\EOR,
kf30=\E[17;5~, kf31=\E[18;5~, kf32=\E[19;5~, kf33=\E[20;5~, kf34=\E[21;5~,
kf35=\E[23;5~, kf36=\E[24;5~, kf37=\E[1;6P, kf38=\E[1;6Q, kf39=\E[1;6R, kf4=\EOS,
kf40=\E[1;6S, kf41=\E[15;6~, kf42=\E[17;6~, kf43=\E[18;6~, kf44=\E[19;6~,
kf45=\E[20;6~, kf46=\E[21;6~, kf47=\E[23;6~, kf48=\E[24;6~, kf49=\E[1;3P, kf5=\E[15~,
kf50=\E[1;3Q, kf51=\E[1;3R, kf52=\E[1;3S, kf53=\E[15;3~, kf54=\E[17;3~, kf55=\E[18;3~,
kf56=\E[19;3~, kf57=\E[20;3~, kf58=\E[21;3~, kf59=\E[23;3~, kf6=\E[17~, kf60=\E[24;3~,
kf61=\E[1;4P, kf62=\E[1;4Q, kf63=\E[1;4R, kf7=\E[18~, kf8=\E[19~, kf9=\E[20~,
khome=\E[1~, kich1=\E[2~, kind=\E[1;2B, knp=\E[6~, kpp=\E[5~, kri=\E[1;2A,
kDC3=\E[3;3~, kDC4=\E[3;4~, kDC5=\E[3;5~, kDC6=\E[3;6~, kDC7=\E[3;7~, kDN=\E[1;2B,
kDN3=\E[1;3B, kDN4=\E[1;4B, kDN5=\E[1;5B, kDN6=\E[1;6B, kDN7=\E[1;7B, kEND3=\E[1;3F,
kEND4=\E[1;4F, kEND5=\E[1;5F, kEND6=\E[1;6F, kEND7=\E[1;7F, kHOM3=\E[1;3H,
kHOM4=\E[1;4H, kHOM5=\E[1;5H, kHOM6=\E[1;6H, kHOM7=\E[1;7H, kIC3=\E[2;3~, kIC4=\E[2;4~,
kIC5=\E[2;5~, kIC6=\E[2;6~, kIC7=\E[2;7~, kLFT3=\E[1;3D, kLFT4=\E[1;4D, kLFT5=\E[1;5D,
kLFT6=\E[1;6D, kLFT7=\E[1;7D, kNXT3=\E[6;3~, kNXT4=\E[6;4~, kNXT5=\E[6;5~,
kNXT6=\E[6;6~, kNXT7=\E[6;7~, kPRV3=\E[5;3~, kPRV4=\E[5;4~, kPRV5=\E[5;5~,
kPRV6=\E[5;6~, kPRV7=\E[5;7~, kRIT3=\E[1;3C, kRIT4=\E[1;4C, kRIT5=\E[1;5C,
kRIT6=\E[1;6C, kRIT7=\E[1;7C, kUP=\E[1;2A, kUP3=\E[1;3A, kUP4=\E[1;4A, kUP5=\E[1;5A,
kUP6=\E[1;6A, kUP7=\E[1;7A)"},
    {"st-256color", false,
     R"(kDC=\E[3;2~, kEND=\E[1;2F, kHOM=\E[1;2H, kIC=\E[2;2~, kLFT=\E[1;2D, kNXT=\E[6;2~,
kPRV=\E[5;2~, kRIT=\E[1;2C, kcub1=\EOD, kcud1=\EOB, kcuf1=\EOC, kcuu1=\EOA,
kdch1=\E[3~, kend=\E[4~, kf1=\EOP, kf10=\E[21~, kf11=\E[23~, kf12=\E[24~, kf13=\E[1;2P,
kf14=\E[1;2Q, kf15=\E[1;2R, kf16=\E[1;2S, kf17=\E[15;2~, kf18=\E[17;2~, kf19=\E[18;2~,
kf2=\EOQ, kf20=\E[19;2~, kf21=\E[20;2~, kf22=\E[21;2~, kf23=\E[23;2~, kf24=\E[24;2~,
kf25=\E[1;5P, kf26=\E[1;5Q, kf27=\E[1;5R, kf28=\E[1;5S, kf29=\E[15;5~, kf3=\EOR,
kf30=\E[17;5~, kf31=\E[18;5~, kf32=\E[19;5~, kf33=\E[20;5~, kf34=\E[21;5~,
kf35=\E[23;5~, kf36=\E[24;5~, kf37=\E[1;6P, kf38=\E[1;6Q, kf39=\E[1;6R, kf4=\EOS,
kf40=\E[1;6S, kf41=\E[15;6~, kf42=\E[17;6~, kf43=\E[18;6~, kf44=\E[19;6~,
kf45=\E[20;6~, kf46=\E[21;6~, kf47=\E[23;6~, kf48=\E[24;6~, kf49=\E[1;3P, kf5=\E[15~,
kf50=\E[1;3Q, kf51=\E[1;3R, kf52=\E[1;3S, kf53=\E[15;3~, kf54=\E[17;3~, kf55=\E[18;3~,
kf56=\E[19;3~, kf57=\E[20;3~, kf58=\E[21;3~, kf59=\E[23;3~, kf6=\E[17~, kf60=\E[24;3~,
kf61=\E[1;4P, kf62=\E[1;4Q, kf63=\E[1;4R, kf7=\E[18~, kf8=\E[19~, kf9=\E[20~,
khome=\E[1~, kich1=\E[2~, kind=\E[1;2B, knp=\E[6~, kpp=\E[5~, kri=\E[1;2A,
kDN3=\E[1;3B, kDN5=\E[1;5B, kLFT3=\E[1;3D, kLFT5=\E[1;5D, kNXT3=\E[6;3~, kNXT5=\E[6;5~,
kPRV3=\E[5;3~, kPRV5=\E[5;5~, kRIT3=\E[1;3C, kRIT5=\E[1;5C, kUP3=\E[1;3A, kUP5=\E[1;5A)"},
    {"screen", false,
     R"(kcub1=\EOD, kcud1=\EOB, kcuf1=\EOC, kcuu1=\EOA, kdch1=\E[3~, kend=\E[4~, kf1=\EOP,
kf10=\E[21~, kf11=\E[23~, kf12=\E[24~, kf2=\EOQ, kf3=\EOR, kf4=\EOS, kf5=\E[15~,
kf6=\E[17~, kf7=\E[18~, kf8=\E[19~, kf9=\E[20~, khome=\E[1~, kich1=\E[2~, knp=\E[6~,
kpp=\E[5~)"},
    {"rxvt-unicode", true,
     R"(kDC=\E[3$, kEND=\E[8$, kHOM=\E[7$, kIC=\E[2$, kLFT=\E[d, kNXT=\E[6$, kPRV=\E[5$,
kRIT=\E[c, kcub1=\E[D, kcud1=\E[B, kcuf1=\E[C, kcuu1=\E[A, kdch1=\E[3~, kend=\E[8~,
kf1=\E[11~, kf10=\E[21~, kf11=\E[23~, kf12=\E[24~, kf13=\E[25~, kf14=\E[26~,
kf15=\E[28~, kf16=\E[29~, kf17=\E[31~, kf18=\E[32~, kf19=\E[33~, kf2=\E[12~,
kf20=\E[34~, kf3=\E[13~, kf4=\E[14~, kf5=\E[15~, kf6=\E[17~, kf7=\E[18~, kf8=\E[19~,
kf9=\E[20~, khome=\E[7~, kich1=\E[2~, knp=\E[6~, kpp=\E[5~, kDC5=\E[3\^, kDC6=\E[3@,
kDN=\E[b, kDN5=\EOb, kEND5=\E[8\^, kEND6=\E[8@, kHOM5=\E[7\^, kHOM6=\E[7@, kIC5=\E[2\^,
kIC6=\E[2@, kLFT5=\EOd, kNXT5=\E[6\^, kNXT6=\E[6@, kPRV5=\E[5\^, kPRV6=\E[5@,
kRIT5=\EOc, kUP=\E[a, kUP5=\EOa)"},
    {"linux", true,
     R"(kcub1=\E[D, kcud1=\E[B, kcuf1=\E[C, kcuu1=\E[A, kdch1=\E[3~, kend=\E[4~, kf1=\E[[A,
kf10=\E[21~, kf11=\E[23~, kf12=\E[24~, kf13=\E[25~, kf14=\E[26~, kf15=\E[28~,
kf16=\E[29~, kf17=\E[31~, kf18=\E[32~, kf19=\E[33~, kf2=\E[[B, kf20=\E[34~, kf3=\E[[C,
kf4=\E[[D, kf5=\E[[E, kf6=\E[17~, kf7=\E[18~, kf8=\E[19~, kf9=\E[20~, khome=\E[1~,
kich1=\E[2~, knp=\E[6~, kpp=\E[5~)"},
};

// A terminfo string: \E is Escape, \^ a caret, ^X a control character.
std::string unescape(std::string_view text) {
    // Builds the bytes one source character at a time. After a backslash, E gives Escape and any
    // other character stands for itself, so \^ gives a caret. After a caret, ? gives 0x7f and any
    // other character keeps its low five bits, so ^A (0x41) gives 0x01.
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The i + 1 check leaves a backslash or caret at the very end of the text as a plain
        // character instead of reading past the end.
        if (text[i] == '\\' && i + 1 < text.size()) {
            ++i;
            bytes += text[i] == 'E' ? '\x1b' : text[i];
        } else if (text[i] == '^' && i + 1 < text.size()) {
            ++i;
            bytes += static_cast<char>(text[i] == '?' ? 0x7f : text[i] & 0x1f);
        } else {
            bytes += text[i];
        }
    }
    return bytes;
}

// The key that a capability names: 0 then its second code, or nothing for a name not known here.
Codes named_key(std::string_view name, bool f13_is_shift_f3) {
    using namespace console::keys;
    // Up to kf12 the number is the F key. Beyond that, either kf13 is Shift+F3 (n - 10, so kf20
    // gives F10) or the names cycle in twelves ((n - 1) % 12 + 1, so kf25 gives F1 and kf63 gives
    // F3).
    if (name.substr(0, 2) == "kf") {
        const int n = std::stoi(std::string(name.substr(2)));
        const int f = n <= 12 ? n : (f13_is_shift_f3 ? n - 10 : (n - 1) % 12 + 1);
        // F11 and F12 are handled apart because their codes do not follow F10's: the named-key
        // table gives F10 as 68 and F11 as 133.
        return {0, static_cast<uint8_t>(f <= 10 ? KEY_F1 + f - 1 : (f == 11 ? KEY_F11 : KEY_F12))};
    }
    // The base name drops everything from the first digit 1 to 7, so kcuu1 becomes kcuu and kDC5
    // becomes kDC, and one entry below covers a key with all its modifiers.
    const std::string_view base = name.substr(0, name.find_first_of("1234567"));
    // The lower-case names are the plain keys and the upper-case ones the Shift forms with their
    // modifier digit cut off. kri and kind sit with Up and Down because the tables give them the
    // same bytes as kUP and kDN.
    const std::vector<std::pair<std::vector<std::string_view>, uint8_t>> keys = {
        {{"kcuu", "kri", "kUP"}, KEY_UP}, {{"kcud", "kind", "kDN"}, KEY_DOWN},
        {{"kcub", "kLFT"}, KEY_LEFT},     {{"kcuf", "kRIT"}, KEY_RIGHT},
        {{"khome", "kHOM"}, KEY_HOME},    {{"kend", "kEND"}, KEY_END},
        {{"kpp", "kPRV"}, KEY_PAGE_UP},   {{"knp", "kNXT"}, KEY_PAGE_DOWN},
        {{"kich", "kIC"}, KEY_INSERT},    {{"kdch", "kDC"}, KEY_DELETE},
    };
    for (const auto& [names, second] : keys) {
        if (std::find(names.begin(), names.end(), base) != names.end()) {
            return {0, second};
        }
    }
    // An unknown name gives an empty list, which the test below turns into a failing assertion, so
    // a new capability in a table also needs an entry here.
    return {};
}

// Every capability as "name=bytes".
std::vector<std::pair<std::string, std::string>> capabilities(std::string_view text) {
    // Walks the text item by item: each item runs to the next comma or to the end of the text, is
    // split at its first equals sign, and has its value unescaped.
    std::vector<std::pair<std::string, std::string>> found;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find(',', at), text.size()); // none in a key
        const std::string_view item = text.substr(at, end - at);
        const std::size_t equals = item.find('=');
        found.emplace_back(item.substr(0, equals), unescape(item.substr(equals + 1)));
        // Skips the separators between items, including the raw strings' line breaks; when only
        // separators remain, at jumps to the end and the loop stops.
        at = text.find_first_not_of(", \n", end);
        at = at == std::string_view::npos ? text.size() : at;
    }
    return found;
}

// The same key sent the other ways that terminals send it: with Escape before it for Alt, and
// with an 8-bit CSI or SS3, raw or as a UTF-8 character, in place of ESC [ or ESC O.
std::vector<std::pair<std::string, std::string>> other_forms(const std::string& bytes) {
    // Alt is tried on every key, as one Escape before the whole sequence.
    std::vector<std::pair<std::string, std::string>> forms = {{"with Alt", "\x1b" + bytes}};
    // Only sequences that begin with ESC [ or ESC O get an 8-bit form; the Linux F keys, ESC [ [,
    // qualify too and keep their second bracket after the introducer.
    if (bytes.size() > 2 && (bytes[1] == '[' || bytes[1] == 'O')) {
        // Adding 0x40 turns [ (0x5B) into 0x9B and O (0x4F) into 0x8F, the 8-bit CSI and SS3 that
        // the other tests also send.
        const std::string c1(1, static_cast<char>(bytes[1] + 0x40));
        forms.emplace_back("8-bit", c1 + bytes.substr(2));
        // In UTF-8, a character from U+0080 to U+00BF is C2 followed by that byte, so here the
        // introducer arrives as two bytes.
        forms.emplace_back("8-bit in UTF-8", "\xc2" + c1 + bytes.substr(2));
        forms.emplace_back("8-bit with Alt", "\x1b" + c1 + bytes.substr(2));
    }
    return forms;
}

// Every capability of each terminal, and each of its other forms, must decode to exactly the codes
// that named_key gives; one code too many or too few fails the comparison.
TEST(KeyDecoder, EveryKeyThatTerminalsDescribeGivesItsTwoCodes) {
    for (const TerminalKeys& terminal : TERMINALS) {
        const auto keys = capabilities(terminal.capabilities);
        // Guards the parser: had capabilities split a table wrongly and found almost nothing, the
        // loop below would pass without testing anything. The smallest table, screen's, has 22
        // entries.
        ASSERT_GE(keys.size(), 20u) << terminal.terminal;
        for (const auto& [name, bytes] : keys) {
            const std::string what = std::string(terminal.terminal) + " " + name;
            const Codes wanted = named_key(name, terminal.f13_is_shift_f3);
            // ASSERT rather than EXPECT, so that an unknown name stops the test here instead of
            // failing against an empty list for every form of the key.
            ASSERT_FALSE(wanted.empty()) << what << " names no key the test knows";
            EXPECT_EQ(decode(bytes), wanted) << what;
            // Each other form must give the same codes as the plain sequence: the Alt Escape and
            // the 8-bit introducers are absorbed, not reported as keys.
            for (const auto& [form, other] : other_forms(bytes)) {
                EXPECT_EQ(decode(other), wanted) << what << " " << form;
            }
        }
    }
}

// Forms that the terminal descriptions leave out: the eighth modifier (Ctrl+Alt+Shift) and
// xterm's Meta ones, rxvt's F keys with Shift and Ctrl, and the keypad in both of its modes.
TEST(KeyDecoder, KeysBeyondTheDescriptionsAndTheKeypad) {
    // The keypad cases show that a keypad key gives the same plain code whether the terminal sends
    // the digit itself or an SS3 sequence, and that the keypad's middle key gives only 27.
    const std::vector<Case> cases = {
        {"xterm Ctrl+Alt+Shift+Up", "\x1b[1;8A", {0, 72}},
        {"xterm Meta+Ctrl+F5", "\x1b[15;13~", {0, 63}},
        {"xterm Ctrl+Alt+Shift+F1", "\x1b[1;8P", {0, 59}},
        {"rxvt Ctrl+F1", "\x1b[11^", {0, 59}},
        {"rxvt Ctrl+Shift+F3", "\x1b[25^", {0, 61}},
        {"rxvt Ctrl+Shift+F10", "\x1b[34^", {0, 68}},
        {"rxvt Shift+F11", "\x1b[23$", {0, 133}},
        {"rxvt Ctrl+Shift+F12", "\x1b[24@", {0, 134}},
        {"rxvt Alt+Shift+F5", "\x1b\x1b[28~", {0, 63}},
        {"Linux Alt+F1", "\x1b\x1b[[A", {0, 59}},
        {"xterm Up, normal cursor keys (rmkx)", "\x1b[A", {0, 72}},
        {"xterm Home, normal cursor keys (rmkx)", "\x1b[H", {0, 71}},
        {"xterm End, normal cursor keys (rmkx)", "\x1b[F", {0, 79}},
        {"keypad 7, normal keypad (rmkx)", "7", {'7'}},
        {"keypad Enter, normal keypad (rmkx)", "\r", {13}},
        {"xterm ka1, application keypad 7 (smkx)", "\x1bOw", {'7'}},
        {"xterm ka2, application keypad 8", "\x1bOx", {'8'}},
        {"xterm ka3, application keypad 9", "\x1bOy", {'9'}},
        {"xterm kb1, application keypad 4", "\x1bOt", {'4'}},
        {"xterm kb2, application keypad 5", "\x1bOu", {'5'}},
        {"xterm kb3, application keypad 6", "\x1bOv", {'6'}},
        {"xterm kc1, application keypad 1", "\x1bOq", {'1'}},
        {"xterm kc2, application keypad 2", "\x1bOr", {'2'}},
        {"xterm kc3, application keypad 3", "\x1bOs", {'3'}},
        {"xterm kpZRO, application keypad 0", "\x1bOp", {'0'}},
        {"xterm kpADD", "\x1bOk", {'+'}},
        {"xterm kpCMA", "\x1bOl", {','}},
        {"xterm kpDIV", "\x1bOo", {'/'}},
        {"xterm kpDOT", "\x1bOn", {'.'}},
        {"xterm kpMUL", "\x1bOj", {'*'}},
        {"xterm kpSUB", "\x1bOm", {'-'}},
        {"xterm kent", "\x1bOM", {13}},
        {"xterm kbeg, the keypad's middle key with Num Lock off", "\x1bOE", {27}},
        {"st ka1, keypad Home", "\x1b[1~", {0, 71}},
        {"st ka3, keypad Page Up", "\x1b[5~", {0, 73}},
        {"st kc1, keypad End", "\x1b[4~", {0, 79}},
        {"st kc3, keypad Page Down", "\x1b[6~", {0, 81}},
        {"Linux kb2, the keypad's middle key", "\x1b[G", {27}},
        // Alt with a keypad key gives 27 in application mode as Alt with a digit does in normal
        // mode: never the row that the digit chooses.
        {"Alt+keypad 1, application keypad", "\x1b\x1bOq", {27}},
        {"Alt+keypad Enter, application keypad", "\x1b\x1bOM", {27}},
        {"Alt+keypad 1, normal keypad",
         "\x1b"
         "1",
         {27}},
        {"8-bit keypad 1", "\x8fq", {'1'}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode(c.bytes), c.codes) << c.name;
    }
}

// Strings that a terminal sends as one unit, and the 8-bit introducers: each is one key press,
// 27, whatever it holds, and the key after it is a key of its own.
TEST(KeyDecoder, ControlStringsMouseReportsAndEightBitFormsAreOneKey) {
    // A control string, from its introducer through its terminator, collapses into one 27. A
    // trailing digit shows that the next key decodes normally, and the case names tell which
    // introducer and which ending each one tests.
    const std::vector<Case> cases = {
        {"OSC ended by BEL",
         "\x1b]11;rgb:1111/2222/3333\x07"
         "5",
         {27, '5'}},
        {"OSC ended by ST",
         "\x1b]0;12345\x1b\\"
         "5",
         {27, '5'}},
        {"DCS", "\x1bP1$r0;1m\x1b\\", {27}},
        {"SOS", "\x1bX123\x1b\\", {27}},
        {"PM", "\x1b^123\x1b\\", {27}},
        {"APC", "\x1b_G123;OK\x1b\\", {27}},
        {"OSC holding control bytes and UTF-8", "\x1b]2;\r\n1\xe2\x82\xac\x7f\x07", {27}},
        {"raw 8-bit OSC and ST",
         "\x9d"
         "0;123\x9c"
         "4",
         {27, '4'}},
        {"raw 8-bit DCS, SOS, PM, APC",
         "\x90"
         "1\x9c\x98"
         "2\x9c\x9e"
         "3\x9c\x9f"
         "4\x9c",
         {27, 27, 27, 27}},
        {"raw 8-bit OSC ended by BEL",
         "\x9d"
         "12\x07",
         {27}},
        {"UTF-8 OSC and ST",
         "\xc2\x9d"
         "0;123\xc2\x9c"
         "4",
         {27, '4'}},
        {"UTF-8 DCS ended by ESC \\",
         "\xc2\x90"
         "123\x1b\\",
         {27}},
        // Only the ST of the introducer's own form ends a string: in UTF-8 text, 9C is the
        // last byte of characters such as U+041C.
        {"raw ST inside a 7-bit string",
         "\x1b]2;\xd0\x9c"
         "12\x07",
         {27}},
        {"raw ST inside a UTF-8 string",
         "\xc2\x9d"
         "2;\xd0\x9c"
         "12\xc2\x9c",
         {27}},
        {"string cut short by Escape", "\x1b]0;12\x1b[A", {27, 0, 72}},
        {"string cut short by Alt+Up", "\x1b]0;12\x1b\x1b[A", {27, 0, 72}},
        {"string cut short by the timeout", "\x1b]0;12", {27}},
        {"Alt+P alone, a string cut short", "\x1bP", {27}},
        {"8-bit CSI",
         "\x9b"
         "15~",
         {0, 63}},
        {"8-bit CSI in UTF-8",
         "\xc2\x9b"
         "15~",
         {0, 63}},
        {"8-bit SS3", "\x8fP", {0, 59}},
        {"8-bit SS3 in UTF-8", "\xc2\x8fQ", {0, 60}},
        {"8-bit CSI cut short by a key",
         "\x9b"
         "1\r",
         {27, 13}},
        {"8-bit CSI cut short by the timeout",
         "\x9b"
         "15",
         {27}},
        {"9B ending a character is no CSI",
         "\xc3\x9b"
         "A",
         {255, 'A'}},
        {"8-bit CSI cuts a CSI short",
         "\x1b[1\x9b"
         "B",
         {27, 0, 80}},
        {"Alt+8-bit CSI in UTF-8",
         "\x1b\xc2\x9b"
         "B",
         {0, 80}},
        {"other 8-bit controls are one byte each", "\x84\xc2\x85", {255, 255}},
        {"stray ST", "\x9c", {255}},
        {"X10 mouse report", "\x1b[M !!", {27}},
        {"X10 mouse report of digits",
         "\x1b[M"
         "123"
         "4",
         {27, '4'}},
        {"X10 mouse report of any bytes",
         "\x1b[M\x1b\xff\x07"
         "4",
         {27, '4'}},
        {"8-bit X10 mouse report", "\x9bM123", {27}},
        {"X10 mouse report cut short", "\x1b[M1", {27}},
        {"SGR mouse report",
         "\x1b[<0;12;5M"
         "4",
         {27, '4'}},
        {"urxvt mouse report",
         "\x1b[32;12;5M"
         "4",
         {27, '4'}},
        {"mode report with $",
         "\x1b[1;2$y"
         "4",
         {27, '4'}},
        {"private mode report with $",
         "\x1b[?1;2$y"
         "4",
         {27, '4'}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode(c.bytes), c.codes) << c.name;
    }
}

// Bytes as they come in separate reads: after each read, the decoder learns that nothing more
// is there yet.
Codes decode_reads(const std::vector<std::string>& reads) {
    // Unlike decode, this feeds feed_input_paused after each read instead of a single timeout at
    // the end, and does not check key_pending, so a case can depend on where one read ends.
    KeyDecoder decoder;
    Codes codes;
    for (const std::string& read : reads) {
        for (const char c : read) {
            console::keys::feed_byte(decoder, static_cast<uint8_t>(c));
            const Codes more = drain(decoder);
            codes.insert(codes.end(), more.begin(), more.end());
        }
        console::keys::feed_input_paused(decoder);
        const Codes more = drain(decoder);
        codes.insert(codes.end(), more.begin(), more.end());
    }
    return codes;
}

// st without the application keypad sends VT100 editing commands for its editing keys. ESC [ M
// is its Ctrl+Delete when nothing follows it in the same read, since a mouse report's three
// bytes always come with it; a key typed after it is a key of its own, not part of a report.
TEST(KeyDecoder, StEditingKeysGiveInsertAndDelete) {
    // Each case lists the reads as the terminal delivers them; where a read ends decides whether
    // ESC [ M is Ctrl+Delete or the start of a mouse report.
    const struct {
        const char* name;
        std::vector<std::string> reads;
        Codes codes;
    } cases[] = {
        {"Insert", {"\x1b[4h"}, {0, 82}},
        {"Shift+Insert", {"\x1b[4l"}, {0, 82}},
        {"Ctrl+Insert", {"\x1b[L"}, {0, 82}},
        {"Delete", {"\x1b[P"}, {0, 83}},
        {"Shift+Delete", {"\x1b[2K"}, {0, 83}},
        {"Ctrl+Delete", {"\x1b[M"}, {0, 83}},
        {"Ctrl+Delete, then a row key", {"\x1b[M", "3"}, {0, 83, '3'}},
        {"Ctrl+Delete twice", {"\x1b[M", "\x1b[M"}, {0, 83, 0, 83}},
        {"Alt+Ctrl+Delete", {"\x1b\x1b[M"}, {0, 83}},
        {"8-bit Ctrl+Delete", {"\x9bM"}, {0, 83}},
        {"mouse report in one read, then a key", {"\x1b[M !!", "3"}, {27, '3'}},
        {"Delete, then a mouse report", {"\x1b[P\x1b[M123"}, {0, 83, 27}},
        // Other parameters name no key: only st's own forms are its editing keys.
        {"set another mode", {"\x1b[?4h"}, {27}},
        {"reset mode 20", {"\x1b[20l"}, {27}},
        {"erase to the end of the line", {"\x1b[K"}, {27}},
        {"Shift+F1 stays F1", {"\x1b[1;2P"}, {0, 59}},
        {"insert 2 lines", {"\x1b[2L"}, {27}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decode_reads(c.reads), c.codes) << c.name;
    }
    // At the end of the input, ESC [ M alone is Ctrl+Delete too.
    EXPECT_EQ(decode("\x1b[M"), (Codes{0, 83}));
}

// Alt+] and the like open a string; a pause ends it, so the next key is a key again.
TEST(KeyDecoder, PauseEndsAStringThatNeverEnds) {
    // ESC ] 1 opens a string that no terminator closes, so only the timeout ends it with one 27;
    // the '2' fed afterwards decodes as a plain key.
    KeyDecoder decoder;
    for (const uint8_t byte : {uint8_t{0x1b}, uint8_t{']'}, uint8_t{'1'}}) {
        console::keys::feed_byte(decoder, byte);
    }
    EXPECT_FALSE(console::keys::code_ready(decoder));
    EXPECT_TRUE(console::keys::key_pending(decoder));
    // After this timeout the 27 waits in the queue, undrained, until '2' is fed, so both come out
    // of one drain.
    console::keys::feed_timeout(decoder);
    console::keys::feed_byte(decoder, '2');
    EXPECT_EQ(drain(decoder), (Codes{27, '2'}));
}

// A sequence longer than the bound, Escape included, is cut there: one key, and the bytes after
// it are keys.
TEST(KeyDecoder, SequenceIsCutAtItsLengthBound) {
    // With the bound written B: the first string is 2 + (B - 3) + 1 = B bytes and fits, giving one
    // 27. The second is B + 1 bytes, so the cut comes just before the closing BEL, which then
    // decodes as its own code 7. The third, ESC [ and B + 1 digits, is cut after B bytes and
    // leaves 3 digits as keys.
    constexpr std::size_t BOUND = console::keys::MAX_SEQUENCE_BYTES;
    const std::string longest = "\x1b]" + std::string(BOUND - 3, '1') + "\x07";
    EXPECT_EQ(decode(longest), Codes{27});
    EXPECT_EQ(decode("\x1b]" + std::string(BOUND - 2, '1') + "\x07"), (Codes{27, 7}));
    EXPECT_EQ(decode("\x1b[" + std::string(BOUND + 1, '1')), (Codes{27, '1', '1', '1'}));
}

// Plain bytes map straight to codes, with the rewrites the table shows: LF gives 13 like CR, DEL
// gives 8 like BS, and NUL becomes the pair 0, 3, so the code 0 is still followed by a second
// code.
TEST(KeyDecoder, PlainKeys) {
    const std::vector<Case> cases = {
        {"letter", "a", {'a'}},
        {"digits in a row", "15", {'1', '5'}},
        {"q", "q", {'q'}},
        {"Enter as CR", "\r", {13}},
        {"Enter as LF", "\n", {13}},
        {"CR LF is two presses", "\r\n", {13, 13}},
        {"Backspace as DEL", "\x7f", {8}},
        {"Backspace as BS", "\b", {8}},
        {"Tab", "\t", {9}},
        {"Ctrl+C", "\x03", {3}},
        {"Ctrl+S and Ctrl+Q", "\x13\x11", {19, 17}},
        {"NUL takes the two-code form", std::string(1, '\0'), {0, 3}},
        {"blank", " ", {' '}},
        {"tilde", "~", {'~'}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode(c.bytes), c.codes) << c.name;
    }
}

// A lone Escape could begin any sequence, so it yields nothing until a timeout; after that, a
// timeout with nothing pending must queue no code.
TEST(KeyDecoder, EscapeAloneWaitsForTheTimeout) {
    KeyDecoder decoder;
    console::keys::feed_byte(decoder, 0x1b);
    EXPECT_FALSE(console::keys::code_ready(decoder));
    EXPECT_TRUE(console::keys::key_pending(decoder));
    console::keys::feed_timeout(decoder);
    EXPECT_EQ(drain(decoder), Codes{27});
    // A timeout between keys changes nothing.
    console::keys::feed_timeout(decoder);
    EXPECT_FALSE(console::keys::code_ready(decoder));
    console::keys::feed_byte(decoder, '1');
    EXPECT_EQ(drain(decoder), Codes{'1'});
}

// Any sequence that names no key is still one key press, 27, and none of its bytes leak.
TEST(KeyDecoder, OtherSequencesAreOneKeyAndLeakNothing) {
    // Unknown or cut-short sequences collapse into one 27. Where another byte cuts a sequence
    // short, that byte begins a key of its own, as when CSI cut short by Escape gives 27 followed
    // by Up's 0, 72.
    const std::vector<Case> cases = {
        {"two Escapes", "\x1b\x1b", {27, 27}},
        {"three Escapes", "\x1b\x1b\x1b", {27, 27, 27}},
        {"Escape then Alt+x", "\x1b\x1bx", {27, 27}},
        {"Alt+letter", "\x1bq", {27}},
        {"Alt+digit then digit",
         "\x1b"
         "12",
         {27, '2'}},
        {"Alt+Backspace", "\x1b\x7f", {27}},
        {"Alt+Enter", "\x1b\r", {27}},
        {"Alt+e acute", "\x1b\xc3\xa9", {27}},
        {"back tab", "\x1b[Z", {27}},
        {"VT220 key number with no key", "\x1b[30~", {27}},
        {"VT220 key number beyond every key", "\x1b[35~", {27}},
        {"paste start then key", "\x1b[200~x", {27, 'x'}},
        {"private answer", "\x1b[?1;2c", {27}},
        {"tilde with no number", "\x1b[~", {27}},
        {"keypad with parameters",
         "\x1b"
         "O2q",
         {27}},
        {"ESC with intermediate", "\x1b#8", {27}},
        {"Linux bracket, unknown", "\x1b[[Z", {27}},
        {"overlong parameters", "\x1b[" + std::string(40, '1') + "~5", {27, '5'}},
        {"CSI cut short by Enter", "\x1b[1\r", {27, 13}},
        {"CSI cut short by Escape", "\x1b[1\x1b[A", {27, 0, 72}},
        {"SS3 cut short by NUL", std::string("\x1bO\0", 3), {27, 0, 3}},
        {"intermediate cut short", "\x1b#\t", {27, 9}},
        {"CSI cut short by the timeout", "\x1b[15", {27}},
        {"SS3 cut short by the timeout", "\x1bO", {27}},
        {"Linux bracket cut short", "\x1b[[", {27}},
        {"Alt+[ is a CSI cut short", "\x1b[", {27}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode(c.bytes), c.codes) << c.name;
    }
}

// A UTF-8 character of two to four bytes gives the single code 255. Broken forms give one 255 per
// lead or stray byte, and a byte that cuts a character short is decoded afresh.
TEST(KeyDecoder, CharactersBeyondAsciiAreOneCode) {
    const std::vector<Case> cases = {
        {"two bytes", "\xc3\xa9", {255}},
        {"three bytes", "\xe2\x82\xac", {255}},
        {"three bytes with lead byte E0", "\xe0\xa4\x85", {255}},
        {"three bytes with lead byte E0, then a key",
         "\xe0\xa4\x85"
         "3",
         {255, '3'}},
        {"four bytes", "\xf0\x9f\x98\x80", {255}},
        {"two characters", "\xc3\xa9\xc3\xb6", {255, 255}},
        {"character then key", "\xc3\xa9q", {255, 'q'}},
        {"cut short by a key", "\xe2\x82q", {255, 'q'}},
        {"cut short by Escape", "\xc3\x1b[B", {255, 0, 80}},
        {"cut short by the timeout", "\xe2\x82", {255}},
        {"stray continuation byte", "\xa9", {255}},
        {"byte never in UTF-8", "\xc0\xff", {255, 255}},
        // C0 and C1 would only ever begin overlong forms of ASCII: never a lead byte.
        {"C0 before a continuation byte", "\xc0\x80", {255, 255}},
        {"C1 before a continuation byte", "\xc1\xbf", {255, 255}},
        {"C0 before a digit",
         "\xc0"
         "5",
         {255, '5'}},
        {"C2 is a lead byte", "\xc2\xa0", {255}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode(c.bytes), c.codes) << c.name;
    }
}

// The second codes that the tables above expect after a 0: 3 for NUL, 59 to 68 for F1 to F10, the
// range 71 to 83 that holds the cursor and editing keys, and 133 and 134 for F11 and F12.
bool is_second_code(uint8_t code) {
    return code == 3 || (code >= 59 && code <= 68) || (code >= 71 && code <= 83) || code == 133 ||
           code == 134;
}

// Whatever the bytes, a 0 comes with its second code in the same step (so the game never takes
// the next key for it), every sequence ends, and no byte gives more codes than the queue holds.
TEST(KeyDecoder, ArbitraryBytesKeepTheTwoCodeForm) {
    // A fixed seed makes every run feed the same 200000 steps, so a failure reported at byte i
    // repeats.
    uint32_t state = 12345;
    const auto next_byte = [&state] {
        // A linear congruential step. When its top byte is below 160 the byte comes from OFTEN;
        // otherwise bits 16 to 23 give any byte at all.
        state = state * 1103515245U + 12345U;
        const auto roll = static_cast<uint8_t>(state >> 24);
        // Mostly the bytes that sequences are made of, so that long ones are tried: strings,
        // mouse reports and 8-bit introducers among them.
        constexpr std::string_view OFTEN =
            "\x1b[O;0123~$^@ABCDPHFaM]_\\\x07\x80\x9b\x9c\xc2\xc3\xe2";
        return roll < 160 ? static_cast<uint8_t>(OFTEN[roll % OFTEN.size()])
                          : static_cast<uint8_t>(state >> 16);
    };
    // One decoder for the whole run, so the state left by each step carries into the next.
    KeyDecoder decoder;
    for (int i = 0; i < 200000; ++i) {
        // Every 97th step is a timeout instead of a byte; it ends whatever sequence is open, so
        // the cut-short paths run too.
        if (i % 97 == 0) {
            console::keys::feed_timeout(decoder);
        } else {
            console::keys::feed_byte(decoder, next_byte());
        }
        // Three codes can come from one step, as when NUL cuts ESC O short: the 27 of the
        // unfinished sequence plus NUL's 0, 3.
        ASSERT_LE(decoder.code_count, 3) << "at byte " << i;
        const Codes codes = drain(decoder);
        for (std::size_t k = 0; k < codes.size(); ++k) {
            // A 0 must not end a drain: its second code has to come in the same step and be one
            // that is_second_code accepts, and ++k steps past the pair.
            if (codes[k] == 0) {
                ASSERT_LT(k + 1, codes.size()) << "at byte " << i;
                ASSERT_TRUE(is_second_code(codes[++k])) << "at byte " << i;
            }
        }
    }
    // A final timeout closes anything still open, after which nothing may be pending.
    console::keys::feed_timeout(decoder);
    drain(decoder);
    EXPECT_FALSE(console::keys::key_pending(decoder));
}

} // namespace
