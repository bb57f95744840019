#include "host/window_options.h"

#include <cstdlib>

bool parse_window_options(int argc, char** argv, window_options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        std::optional<std::string> value;
        if (const std::size_t equals = option.find('=');
            option.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = option.substr(equals + 1);
            option.resize(equals);
        }
        const auto take_value = [&]() -> bool {
            if (!value && i + 1 < argc) value = argv[++i];
            if (value && !value->empty()) return true;
            error = option + " needs a value";
            return false;
        };
        const bool takes_value = option == "--volume" || option == "--replay";
        if (!takes_value && value) {
            error = option + " takes no value";
            return false;
        }
        if (option == "--help" || option == "-h") {
            o.help = true;
        } else if (option == "--version") {
            o.version = true;
        } else if (option == "--fullscreen") {
            o.fullscreen = true;
        } else if (option == "--window") {
            o.fullscreen = false;
        } else if (option == "--volume") {
            if (!take_value()) return false;
            const std::string& v = *value;
            if (v.size() > 3 || v.find_first_not_of("0123456789") != std::string::npos ||
                std::atoi(v.c_str()) > 100) {
                error = "--volume needs a whole number from 0 to 100, not " + v;
                return false;
            }
            o.volume = std::atoi(v.c_str());
        } else if (option == "--replay") {
            if (!take_value()) return false;
            o.replay = *value;
        } else {
            error =
                (option.rfind("-", 0) == 0 ? "unknown option " : "unexpected argument ") + option;
            return false;
        }
    }
    return true;
}

void print_window_help(std::FILE* out, const std::string& settings_file,
                       const std::string& instruments) {
    std::fprintf(out,
                 "Usage: zantor [--fullscreen | --window] [--volume N] [--replay FILE]\n"
                 "       zantor --help | --version\n"
                 "ZANTOR, a small arcade game from the DOS days, in a window: dodge the enemies\n"
                 "that fall from the sky.\n"
                 "\n"
                 "Options, for this run only (the settings file keeps what you choose in the "
                 "game):\n"
                 "  --fullscreen     start fullscreen\n"
                 "  --window         start in a window\n"
                 "  --volume N       the sound at N per cent of its full level, 0 to 100\n"
                 "  --replay FILE    play a recorded game (a key script, as ZANTOR_RECORD\n"
                 "                   writes it) in the window; your keys take over where it "
                 "ends\n"
                 "  --help           show this help and end\n"
                 "  --version        show the version and end\n"
                 "\n"
                 "Keys:\n"
                 "  Up, Down, Enter  choose in the menus\n"
                 "  Left, Right      move; Esc ends the game\n"
                 "  Y, N             play again or end, at the prompt\n"
                 "  Pause            pause and resume\n"
                 "  F8               mute and unmute\n"
                 "  F9, F10          the sound down and up by a tenth\n"
                 "  Alt+Enter        fullscreen and back\n"
                 "  PrintScreen      save a screenshot into your pictures folder\n"
                 "A game controller plays too: d-pad or left stick, A or Start for Enter, B or\n"
                 "Back for Esc, Y to play again, Guide to pause.\n"
                 "\n"
                 "Settings: fullscreen, the window's size and the volume are kept in\n"
                 "  %s\n"
                 "Your own keys, by SDL's key names, as lines of that file (key_left = a):\n"
                 "  the game's:    key_left, key_right, key_up, key_down, key_enter, key_esc\n"
                 "  the window's:  key_pause, key_mute, key_volume_down, key_volume_up,\n"
                 "                 key_fullscreen, key_screenshot\n"
                 "A bound key is the key it stands for to the game, in recordings too; the keys\n"
                 "above keep working unless bound to something else.\n"
#ifdef _WIN32
                 "Messages are kept in %%LOCALAPPDATA%%\\zantor\\zantor.log too.\n"
#endif
                 "\n"
                 "Developer settings, from the environment:\n"
                 "%s"
                 "  ZANTOR_TIME=S          the clock reads S seconds since 1970 at start\n"
                 "  ZANTOR_NO_ALLOC=1      draw without the back buffer\n"
                 "  ZANTOR_SPIN=1          waits poll without sleeping\n"
#ifdef _WIN32
                 // Windows has neither PulseAudio nor FIFOs.
                 "  ZANTOR_AUDIO=FRAMES | direct,DELAY,SINK   the sound through SDL in buffers of\n"
                 "                         FRAMES samples, or into WASAPI with DELAY ms of margin\n"
                 "                         (SINK unused)\n"
                 "  ZANTOR_AUDIO_COPY=FILE what goes into WASAPI, also into FILE\n"
                 "  ZANTOR_TEST_PAD=FILE   a virtual game controller driven by lines appended\n"
                 "                         to FILE\n",
                 settings_file.empty() ? "(nowhere: APPDATA is not set)" : settings_file.c_str(),
                 instruments.c_str());
#else
                 "  ZANTOR_AUDIO=FRAMES[,MS] | direct,DELAY,SINK   another way to feed the sound\n"
                 "  ZANTOR_TEST_PAD=FIFO   a virtual game controller driven through FIFO\n",
                 settings_file.empty() ? "(nowhere: neither XDG_CONFIG_HOME nor HOME is set)"
                                       : settings_file.c_str(),
                 instruments.c_str());
#endif
}
