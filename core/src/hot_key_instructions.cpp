/*
 * Chooses the Japanese text that tells the user how to get a start/stop key working.
 * hotKeyInstructionTextFor picks a builder by mechanism, the portal and GNOME builders pick their
 * wording by registration state, and join lays out the result. Each text has four passages, so a
 * new one must fit the same layout. States without wording of their own get the text that
 * announces a registration when the dialog closes.
 */
#include "hayamiru/core/hot_key_instructions.h"

#include <array>
#include <string_view>

namespace hayamiru::core {

namespace {

using Lines = std::array<std::string, 4>;

// Opens the texts in which nothing is known to stand in the way of the chosen key. Where a key was
// refused or is taken, the problem comes first instead.
constexpr std::string_view kChoose =
    "キーでスタート/"
    "ストップを操作したい場合は、ここでキーを選んでください。選んだキーはデスクトップ全体で受け付け"
    "られ、ほかのアプリを使っている間も操作できます。";

// Where a desktop without a usable global shortcut lets its user bind a key to a command.
constexpr std::string_view kBindCommand =
    "デスクトップのキーボード設定で、コマンド「hayamiru --toggle」にキーを割り当ててください"
    "(GNOME: "
    "[設定]→[キーボード]→[ショートカットを表示およびカスタマイズ]→[カスタムショートカット]、"
    "KDE: [システム設定]→[ショートカット]→[新規追加]→[コマンドまたはスクリプト])。"
    "そのキーでスタート/ストップを操作できます。";

// Fits only where the desktop already holds the shortcut: it tells where its key can be changed,
// whereas kBindCommand sets up a new shortcut from nothing.
constexpr std::string_view kShortcutSettings =
    "キーはデスクトップのショートカット設定で変えられます(KDE: [システム設定]→[ショートカット]、"
    "GNOME: [設定]→[キーボード]→[ショートカットを表示およびカスタマイズ])。";

// Wayland lets no program keep itself above the others; the desktop keeps it there if told.
constexpr std::string_view kStayOnTop =
    "Wayland では、ウィンドウを常に手前に表示するには、タイトルバーを右クリックしたメニューで常に"
    "手前(最前面)に表示する項目を選んでください。";

constexpr std::string_view kThanks = "お手数ですがよろしくお願いします。";

constexpr std::string_view kTakesEffectOnClose = "選んだキーはこの画面を閉じると有効になります。";

// Where the program keeps itself above the others, when the key takes effect instead.
std::string stackingLine(bool keptAboveByDesktopOnly) {
  // The advice takes the place of the sentence on when the key takes effect, so the text keeps its
  // four passages.
  return std::string(keptAboveByDesktopOnly ? kStayOnTop : kTakesEffectOnClose);
}

// Ends in "or", so another way out has to follow directly; the texts that use it append
// kBindCommand.
constexpr std::string_view kConfirmNextTime =
    "キーで操作したい場合は、次に起動したときに表示されるデスクトップの確認画面で追加を選んでくだ"
    "さい。または、";

constexpr std::string_view kRetriedAtNextStart =
    "ここで選んだキーは保存され、次に起動したときにもう一度登録を試みます。";

// Where the desktop could not tell which program asked (it found no desktop entry of it), the
// program goes on asking while it runs.
constexpr std::string_view kAskedAgainWhileRunning =
    "ハヤミルは起動している間、登録をときどき試み直します。デスクトップが受け付けるようになれば"
    "(ハヤミルをインストールしたときなど)、起動し直さなくてもキーが使えるようになります。";

// The desktop's own words for why, where it gave any: they are what a search or a bug report
// needs.
std::string because(const HotKeyStatus& status) {
  // An empty reason adds nothing, so the sentence around it closes normally instead of showing
  // empty brackets.
  return status.reason.empty() ? std::string() : "(理由: " + status.reason + ")";
}

constexpr std::string_view kGnomeKeyboardSettings =
    "[設定]→[キーボード]→[ショートカットを表示およびカスタマイズ]";

// Takes no status, so it cannot say whether the key was granted and warns of a possible conflict
// in general terms.
Lines x11Lines() {
  return {
      std::string(kChoose),
      "ただし、ほかのアプリがすでに同じキーを使っていると、そのキーでは操作できません。その場合は別"
      "のキーか同時押し補助キーを選んでください。",
      std::string(kTakesEffectOnClose),
      std::string(kThanks),
  };
}

// Unknown alone leaves the switch by break and gets the text at the end; the other states return
// their own. Where the text quotes status.trigger or status.holder, the caller must have filled it
// in, for an empty one would show as empty quotes or a gap.
Lines portalLines(const HotKeyStatus& status, bool keptAboveByDesktopOnly) {
  using State = HotKeyStatus::State;
  switch (status.state) {
    case State::Working:
      return {
          std::string(kChoose),
          "今のキーはデスクトップのショートカット「" + status.trigger +
              "」として登録されています。別のキーを選ぶと、この画面を閉じたときに登録し直します。",
          stackingLine(keptAboveByDesktopOnly),
          std::string(kThanks),
      };
    // The user is sent to the desktop's settings, not to the dialog's list, because the desktop
    // has put the shortcut on a key other than the chosen one.
    case State::OtherTrigger:
      return {
          "デスクトップはスタート/ストップのショートカットを、選んだキーではなく「" +
              status.trigger + "」に割り当てています。今はそのキーで操作できます。",
          std::string(kShortcutSettings),
          stackingLine(keptAboveByDesktopOnly),
          std::string(kThanks),
      };
    // Gives two ways out: put a key on the shortcut the desktop has accepted, or, if it is missing
    // from the desktop's list, bind the toggle command by hand.
    case State::NoTrigger:
      return {
          "デスクトップはスタート/ストップのショートカットを受け付けましたが、キーが割り当てられて"
          "いません。",
          std::string(kShortcutSettings) +
              "ショートカットの一覧に見当たらない場合は、次の方法も使えます。" +
              std::string(kBindCommand),
          stackingLine(keptAboveByDesktopOnly),
          std::string(kThanks),
      };
    case State::Refused:
      if (status.reason.empty()) {
        // Where the desktop does not say whether its user cancelled its confirmation.
        return {
            "デスクトップはスタート/ストップのショートカットを登録しませんでした。確認画面で追加が"
            "取り消されたか、デスクトップが受け付けなかったため、今はキーで操作できません。",
            std::string(kConfirmNextTime) + std::string(kBindCommand),
            std::string(kRetriedAtNextStart),
            std::string(kThanks),
        };
      }
      // With a reason at hand the text quotes it and no longer speaks of a cancelled confirmation.
      // The third passage follows askedAgain: true promises further tries while the program runs,
      // false a try at the next start.
      return {
          "デスクトップがスタート/ストップのショートカットの登録を受け付けませんでした" +
              because(status) + "。",
          std::string(kBindCommand),
          std::string(status.askedAgain ? kAskedAgainWhileRunning : kRetriedAtNextStart),
          std::string(kThanks),
      };
    // The user turned the shortcut down, so no reason is quoted; the way back is to accept at the
    // next start or to bind the command.
    case State::Declined:
      return {
          "デスクトップの確認画面でショートカットの追加が取り消されたため、キーでスタート/"
          "ストップを"
          "操作できません。",
          std::string(kConfirmNextTime) + std::string(kBindCommand),
          std::string(kRetriedAtNextStart),
          std::string(kThanks),
      };
    case State::Unavailable:
      return {
          "デスクトップのショートカットの仕組み(ポータル)が応答しなくなったため、キーでスタート/"
          "ストップを操作できません" +
              because(status) + "。",
          std::string(kBindCommand),
          std::string(kRetriedAtNextStart),
          std::string(kThanks),
      };
    case State::Taken:  // by another running copy of the program
      return {
          "選んだキー「" + status.trigger + "」は" + status.holder +
              "が使っているため、このハヤミルでは使えません。",
          "そのハヤミルを終了してからこのハヤミルを起動し直すか、別のキーか同時押し補助キーを"
          "選んでください。",
          std::string(kTakesEffectOnClose),
          std::string(kThanks),
      };
    // Nothing is known of a registration yet, so the text after the switch describes what closing
    // the dialog will set off.
    case State::Unknown:
      break;
  }
  return {
      std::string(kChoose),
      "この画面を閉じると、デスクトップにショートカットとして登録します。デスクトップが確認してきた"
      "場合は、内容を確かめて許可してください。実際に使うキーはデスクトップの設定で変えられることが"
      "あ"
      "ります。",
      stackingLine(keptAboveByDesktopOnly),
      std::string(kThanks),
  };
}

// Same scheme as portalLines, but for a custom shortcut that the texts say is removed when the
// program ends. status.reason and status.askedAgain are not used here.
Lines gnomeLines(const HotKeyStatus& status, bool keptAboveByDesktopOnly) {
  using State = HotKeyStatus::State;
  const std::string& trigger = status.trigger;
  switch (status.state) {
    case State::Working:
      return {
          std::string(kChoose),
          "今のキー「" + trigger +
              "」は GNOME のカスタムショートカットとして登録されています(ハヤミルを終了すると"
              "削除されます)。別のキーを選ぶと、この画面を閉じたときに登録し直します。",
          stackingLine(keptAboveByDesktopOnly),
          std::string(kThanks),
      };
    // The holder is another GNOME shortcut, quoted by name, and not a second copy of the program
    // as in portalLines. Choosing another key is therefore the only advice.
    case State::Taken:
      return {
          "選んだキー「" + trigger + "」は GNOME の「" + status.holder +
              "」にすでに割り当てられているため、スタート/ストップには使えません。",
          "別のキーか同時押し補助キーを選んでください。GNOME の割り当ては " +
              std::string(kGnomeKeyboardSettings) + " で確かめられます。",
          std::string(kTakesEffectOnClose),
          std::string(kThanks),
      };
    // Both states share one text, since for the user they come to the same: the setting could not
    // be written, and binding the command by hand remains.
    case State::Refused:
    case State::Unavailable:
      return {
          "GNOME のショートカット設定に書き込めなかったため、キーでスタート/ストップを操作できま"
          "せん。",
          std::string(kBindCommand),
          std::string(kRetriedAtNextStart),
          std::string(kThanks),
      };
    case State::OtherTrigger:  // a custom shortcut fires on the keys it was given, or not at all
    case State::NoTrigger:
    case State::Declined:
    case State::Unknown:
      break;
  }
  return {
      std::string(kChoose),
      "この画面を閉じると、選んだキーを GNOME のカスタムショートカットとして登録します(ハヤミル"
      "を終了すると削除されます)。",
      stackingLine(keptAboveByDesktopOnly),
      std::string(kThanks),
  };
}

// Does not open with kChoose, because a key chosen here cannot work on this desktop. The choice is
// still worth making, as the text says it is saved for a desktop that can use it.
Lines noMechanismLines() {
  return {
      "このデスクトップには、ほかのアプリを使っている間もキーを受け付ける仕組み("
      "グローバルショートカ"
      "ットのポータル)がありません。",
      std::string(kBindCommand),
      "ここで選んだキーは保存され、X11 のデスクトップや、その仕組みのあるデスクトップで起動したとき"
      "に使われます。",
      std::string(kThanks),
  };
}

// An empty line follows each of the first two passages, while the third and fourth stand on
// adjoining lines: A, empty, B, empty, C, D. Nothing follows the last one.
std::string join(const Lines& lines) {
  constexpr std::string_view kLineBreak = "\r\n";
  std::string text;
  text += lines[0];
  text += kLineBreak;
  text += kLineBreak;
  text += lines[1];
  text += kLineBreak;
  text += kLineBreak;
  text += lines[2];
  text += kLineBreak;
  text += lines[3];
  return text;
}

}  // namespace

std::string hotKeyInstructionTextFor(HotKeyMechanism mechanism, const HotKeyStatus& status,
                                     bool keptAboveByDesktopOnly) {
  switch (mechanism) {
    case HotKeyMechanism::X11:
      return join(x11Lines());
    case HotKeyMechanism::Portal:
      return join(portalLines(status, keptAboveByDesktopOnly));
    case HotKeyMechanism::GnomeShortcut:
      return join(gnomeLines(status, keptAboveByDesktopOnly));
    // None shares the return after the switch, which also catches a value outside the enumeration,
    // so a text comes back in every case.
    case HotKeyMechanism::None:
      break;
  }
  return join(noMechanismLines());
}

}  // namespace hayamiru::core
