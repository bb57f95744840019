/*
 * Folds an extended key's two DOS reads into one returned code.
 */
#include "flow/keys.h"

#include "platform.h"

std::uint8_t read_key_code() {
    std::uint8_t code = dos_read_key();
    if (code == 0) code = dos_read_key();
    return code;
}
