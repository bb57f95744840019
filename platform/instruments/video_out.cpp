#include "instruments/video_out.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "audio/speaker_synth.h"
#include "host/file_out.h"
#include "input/script.h"
#include "pc/backend.h"
#include "pc/observer.h"
#include "platform.h"
#include "video/pixels.h"
#include "video/scaler.h"

namespace {

constexpr int sample_rate = 48000;
// The synthesis sounds a change synth_lag samples after it is made; the changes are made half a
// sample late and this many samples dropped from the start, so each lands on its own sample.
constexpr int lag_samples = static_cast<int>(synth_lag + 0.5);
static_assert(lag_samples == synth_lag + 0.5, "the lag is a whole number of samples less a half");

struct video_settings {
    std::string path;
    int w = aspect_w * 3;
    int h = aspect_h * 3;
    std::string video_codec;  // encoder names; empty: the container's usual ones
    std::string audio_codec;
};

video_settings settings;
bool active = false;
bool failed = false;

// The file is written into a temporary beside its name, which it takes only once finished.
file_out file;
AVFormatContext* out = nullptr;
AVCodecContext* video = nullptr;
AVCodecContext* audio = nullptr;
AVStream* video_stream = nullptr;
AVStream* audio_stream = nullptr;
SwsContext* to_encoder = nullptr;
SwrContext* to_samples = nullptr;
AVFrame* picture_frame = nullptr;
AVFrame* canvas_frame = nullptr;  // the canvas as the converter's source
AVFrame* sound_frame = nullptr;
AVPacket* packet = nullptr;

frame_scaler scaler;
picture_rect picture{};
std::uint32_t colour_of[256];
std::vector<std::uint32_t> canvas;  // the whole output, black around the picture
bool direct_pixels = false;         // the encoder takes the canvas's own pixel format
std::uint8_t last_screen[frame_w * frame_h];

speaker_synth synth;
std::vector<float> pending;       // rendered samples not yet encoded
std::int64_t samples_sent = 0;    // samples encoded so far
std::int64_t samples_wanted = 0;  // samples the ticks so far fill
int dropped = 0;                  // of the lag_samples at the start

std::uint64_t frames_written = 0;
timespec started;
double last_report = 0;

// Fixed-point sample position where `tick` begins, exactly: tick * 65536 / 1193182 seconds.
std::int64_t tick_position(std::uint64_t tick) {
    const auto num =
        static_cast<unsigned __int128>(tick) * pit_counts_per_tick * sample_rate * synth_one_sample;
    return static_cast<std::int64_t>(num / pit_input_hz);
}

double seconds_since_start() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec - started.tv_sec) + (t.tv_nsec - started.tv_nsec) / 1e9;
}

std::string av_error(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

void fail_run(const std::string& what) {
    if (!failed)
        std::fprintf(stderr, "\nzantor-headless: video %s: %s\n", settings.path.c_str(),
                     what.c_str());
    failed = true;
}

// Sends a frame (nullptr: the end) and writes whatever packets the encoder has ready.
void encode(AVCodecContext* codec, AVStream* stream, const AVFrame* frame) {
    if (failed) return;
    int r = avcodec_send_frame(codec, frame);
    if (r < 0) return fail_run("cannot encode: " + av_error(r));
    for (;;) {
        r = avcodec_receive_packet(codec, packet);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return;
        if (r < 0) return fail_run("cannot encode: " + av_error(r));
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        r = av_interleaved_write_frame(out, packet);
        if (r < 0) return fail_run("cannot write: " + av_error(r));
    }
}

void write_picture(std::uint64_t tick) {
    static const std::uint8_t blank[frame_w * frame_h] = {};
    const std::uint8_t* frame = pc_video_mode() == video_mode_13h ? bios_frame_memory() : blank;
    // A screen that has not changed since the last frame is sent again as it was converted.
    if (frames_written > 0 && std::memcmp(frame, last_screen, sizeof last_screen) == 0) {
        picture_frame->pts = static_cast<std::int64_t>(tick);
        encode(video, video_stream, picture_frame);
        ++frames_written;
        return;
    }
    std::memcpy(last_screen, frame, sizeof last_screen);
    scaler_draw(scaler, frame, colour_of, canvas.data() + picture.y * settings.w + picture.x,
                settings.w, 0, 0, frame_w, frame_h);
    if (av_frame_make_writable(picture_frame) < 0) return fail_run("out of memory");
    if (direct_pixels) {
        for (int y = 0; y < settings.h; ++y)
            std::memcpy(picture_frame->data[0] + y * picture_frame->linesize[0],
                        canvas.data() + y * settings.w, static_cast<std::size_t>(settings.w) * 4);
    } else {
        canvas_frame->data[0] = reinterpret_cast<std::uint8_t*>(canvas.data());
        canvas_frame->linesize[0] = settings.w * 4;
        if (sws_scale_frame(to_encoder, picture_frame, canvas_frame) < 0)
            return fail_run("cannot convert the picture");
    }
    picture_frame->pts = static_cast<std::int64_t>(tick);
    encode(video, video_stream, picture_frame);
    ++frames_written;
}

// Encodes the rendered sound in the encoder's frames; `all` sends a last, shorter one too.
void send_sound(bool all) {
    const int size = audio->frame_size > 0 ? audio->frame_size : 1024;
    std::size_t at = 0;
    while (!failed && pending.size() - at >= static_cast<std::size_t>(all ? 1 : size)) {
        const int n = static_cast<int>(
            pending.size() - at < static_cast<std::size_t>(size) ? pending.size() - at : size);
        if (av_frame_make_writable(sound_frame) < 0) return fail_run("out of memory");
        sound_frame->nb_samples = n;
        const auto* in = reinterpret_cast<const std::uint8_t*>(pending.data() + at);
        if (swr_convert(to_samples, sound_frame->data, n, &in, n) != n)
            return fail_run("cannot convert the sound");
        sound_frame->pts = samples_sent;
        encode(audio, audio_stream, sound_frame);
        samples_sent += n;
        at += static_cast<std::size_t>(n);
    }
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(at));
}

// Renders the sound up to synthesis sample `end`, the sound lag_samples behind.
void synthesize_to(std::int64_t end) {
    float block[synth_block];
    while (synth.pos < end) {
        const int n =
            static_cast<int>(end - synth.pos < synth_block ? end - synth.pos : synth_block);
        synth_render(synth, block, n);
        int skip = 0;
        if (dropped < lag_samples) {
            skip = n < lag_samples - dropped ? n : lag_samples - dropped;
            dropped += skip;
        }
        pending.insert(pending.end(), block + skip, block + n);
    }
}

// Renders the sound up to where `tick` begins: every change made so far lies before it, and
// none made later can. `last` renders the lag_samples still to come out as well.
void render_to(std::uint64_t tick, bool last) {
    synthesize_to(tick_position(tick) / synth_one_sample + (last ? lag_samples : 0));
    samples_wanted = tick_position(tick) / synth_one_sample;
    if (!last) send_sound(false);
}

void report(std::uint64_t tick, bool last) {
    const double wall = seconds_since_start();
    if (!last && (wall - last_report < 0.5 || !isatty(2))) return;
    last_report = wall;
    const double shown = static_cast<double>(tick) * pit_counts_per_tick / pit_input_hz;
    std::fprintf(stderr, "\rvideo: %llu frames, %.1f s, %.0f times real time%s",
                 static_cast<unsigned long long>(frames_written), shown,
                 wall > 0 ? shown / wall : 0.0, last ? "\n" : "");
}

const AVCodec* pick_encoder(const std::string& name, AVCodecID id, const char* kind,
                            std::string& error) {
    const AVCodec* codec =
        name.empty() ? avcodec_find_encoder(id) : avcodec_find_encoder_by_name(name.c_str());
    if (!codec)
        error = "no " + std::string(kind) + " encoder " +
                (name.empty() ? std::string(avcodec_get_name(id)) : name) + " in this FFmpeg";
    return codec;
}

// FFmpeg writes and seeks through these, into `file`. Unbuffered, since FFmpeg buffers: a
// write that fails (a full disk) fails at once.
int write_bytes(void*, std::uint8_t* bytes, int size) {
    if (std::fwrite(bytes, 1, static_cast<std::size_t>(size), file.f) !=
        static_cast<std::size_t>(size))
        return AVERROR(errno ? errno : EIO);
    return size;
}

std::int64_t seek_bytes(void*, std::int64_t offset, int whence) {
    if (whence & AVSEEK_SIZE) {
        struct stat st;
        return fstat(fileno(file.f), &st) == 0 ? st.st_size : AVERROR(errno);
    }
    if (fseeko(file.f, offset, whence & ~AVSEEK_FORCE) != 0) return AVERROR(errno);
    return ftello(file.f);
}

bool open_file(std::string& error) {
    if (!file_out_open(settings.path.c_str(), file, error)) return false;
    std::setvbuf(file.f, nullptr, _IONBF, 0);
    constexpr int buffer_size = 1 << 16;
    auto* buffer = static_cast<unsigned char*>(av_malloc(buffer_size));
    out->pb = buffer ? avio_alloc_context(buffer, buffer_size, 1, nullptr, nullptr, write_bytes,
                                          seek_bytes)
                     : nullptr;
    if (!out->pb) {
        av_free(buffer);
        file_out_close(file, false, error);
        error = "out of memory";
        return false;
    }
    // A device or a FIFO, written straight, cannot seek back to finish a file.
    struct stat st;
    out->pb->seekable =
        fstat(fileno(file.f), &st) == 0 && S_ISREG(st.st_mode) ? AVIO_SEEKABLE_NORMAL : 0;
    out->flags |= AVFMT_FLAG_CUSTOM_IO;
    return true;
}

// Ends the writing: the temporary takes the file's name when `ok`, and is removed otherwise.
bool close_file(bool ok, std::string& error) {
    if (out->pb) {
        avio_flush(out->pb);
        if (out->pb->error < 0) ok = false;
        av_freep(&out->pb->buffer);
        avio_context_free(&out->pb);
    }
    if (!file.f) return ok;
    return file_out_close(file, ok, error) && ok;
}

bool open_video(std::string& error) {
    const AVCodec* codec =
        pick_encoder(settings.video_codec, out->oformat->video_codec, "video", error);
    if (!codec) return false;
    video = avcodec_alloc_context3(codec);
    video->width = settings.w;
    video->height = settings.h;
    video->time_base =
        AVRational{static_cast<int>(pit_counts_per_tick), static_cast<int>(pit_input_hz)};
    video->framerate =
        AVRational{static_cast<int>(pit_input_hz), static_cast<int>(pit_counts_per_tick)};
    video->sample_aspect_ratio = AVRational{1, 1};
    // The canvas's own pixels where the encoder takes them (exact, for lossless codecs);
    // otherwise 4:2:0, which every player plays.
    const AVPixelFormat native = AV_PIX_FMT_0RGB32;
    AVPixelFormat format = AV_PIX_FMT_NONE;
    for (const AVPixelFormat* f = codec->pix_fmts; f && *f != AV_PIX_FMT_NONE; ++f)
        if (*f == native) format = native;
    if (format == AV_PIX_FMT_NONE && codec->pix_fmts) {
        format = codec->pix_fmts[0];
        for (const AVPixelFormat* f = codec->pix_fmts; *f != AV_PIX_FMT_NONE; ++f)
            if (*f == AV_PIX_FMT_YUV420P) format = AV_PIX_FMT_YUV420P;
    }
    if (format == AV_PIX_FMT_NONE) format = AV_PIX_FMT_YUV420P;
    direct_pixels = format == native;
    video->pix_fmt = format;
    if (format == AV_PIX_FMT_YUV420P) {
        video->color_range = AVCOL_RANGE_MPEG;
        video->colorspace = AVCOL_SPC_BT709;
        video->color_primaries = AVCOL_PRI_BT709;
        video->color_trc = AVCOL_TRC_BT709;
    }
    if (out->oformat->flags & AVFMT_GLOBALHEADER) video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    if (codec->id == AV_CODEC_ID_H264) {
        // Fast, and near enough lossless for flat pixel art; the picture changes a little a tick.
        av_dict_set(&options, "preset", "ultrafast", 0);
        av_dict_set(&options, "crf", "16", 0);
    }
    if (codec->id == AV_CODEC_ID_VP8 || codec->id == AV_CODEC_ID_VP9) {
        av_dict_set(&options, "deadline", "realtime", 0);
        av_dict_set(&options, "cpu-used", "8", 0);
        av_dict_set(&options, "row-mt", "1", 0);
        av_dict_set(&options, "crf", "10", 0);
        video->bit_rate = 0;
    }
    if (codec->id == AV_CODEC_ID_FFV1) {
        // In slices, coded on all the cores.
        av_dict_set(&options, "level", "3", 0);
        av_dict_set(&options, "slices", "16", 0);
    }
    video->thread_count = 0;
    const int r = avcodec_open2(video, codec, &options);
    av_dict_free(&options);
    if (r < 0) {
        error = "cannot open the video encoder " + std::string(codec->name) + ": " + av_error(r);
        return false;
    }
    video_stream = avformat_new_stream(out, nullptr);
    video_stream->time_base = video->time_base;
    video_stream->avg_frame_rate = video->framerate;
    video_stream->sample_aspect_ratio = video->sample_aspect_ratio;
    avcodec_parameters_from_context(video_stream->codecpar, video);

    picture_frame = av_frame_alloc();
    picture_frame->format = format;
    picture_frame->width = settings.w;
    picture_frame->height = settings.h;
    if (av_frame_get_buffer(picture_frame, 0) < 0) {
        error = "out of memory";
        return false;
    }
    if (!direct_pixels) {
        // Spread over the cores: the conversion is the most of a frame's cost on this side.
        to_encoder = sws_alloc_context();
        if (to_encoder) {
            av_opt_set_int(to_encoder, "srcw", settings.w, 0);
            av_opt_set_int(to_encoder, "srch", settings.h, 0);
            av_opt_set_int(to_encoder, "src_format", native, 0);
            av_opt_set_int(to_encoder, "dstw", settings.w, 0);
            av_opt_set_int(to_encoder, "dsth", settings.h, 0);
            av_opt_set_int(to_encoder, "dst_format", format, 0);
            av_opt_set_int(to_encoder, "sws_flags", SWS_BILINEAR, 0);
            av_opt_set_int(to_encoder, "threads", 0, 0);
        }
        if (!to_encoder || sws_init_context(to_encoder, nullptr, nullptr) < 0) {
            error = "cannot convert the picture for " + std::string(codec->name);
            return false;
        }
        const int* coefficients = sws_getCoefficients(SWS_CS_ITU709);
        sws_setColorspaceDetails(to_encoder, coefficients, 1, coefficients, 0, 0, 1 << 16, 1 << 16);
        canvas_frame = av_frame_alloc();
        canvas_frame->format = native;
        canvas_frame->width = settings.w;
        canvas_frame->height = settings.h;
    }

    palette_pixels(colour_of, pixel_layout{16, 8, 0, 0}, false);
    canvas.assign(static_cast<std::size_t>(settings.w) * settings.h, 0);
    picture = fit_picture(settings.w, settings.h);
    scaler_layout(scaler, picture.w, picture.h);
    return true;
}

bool open_audio(std::string& error) {
    const AVCodec* codec =
        pick_encoder(settings.audio_codec, out->oformat->audio_codec, "audio", error);
    if (!codec) return false;
    audio = avcodec_alloc_context3(codec);
    audio->sample_rate = sample_rate;
    av_channel_layout_default(&audio->ch_layout, 1);
    audio->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    for (const AVSampleFormat* f = codec->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f)
        if (*f == AV_SAMPLE_FMT_FLTP || *f == AV_SAMPLE_FMT_FLT) audio->sample_fmt = *f;
    audio->time_base = AVRational{1, sample_rate};
    if (codec->id == AV_CODEC_ID_AAC) audio->bit_rate = 128000;
    if (out->oformat->flags & AVFMT_GLOBALHEADER) audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int r = avcodec_open2(audio, codec, nullptr);
    if (r < 0) {
        error = "cannot open the audio encoder " + std::string(codec->name) +
                " at 48000 Hz: " + av_error(r);
        return false;
    }
    audio_stream = avformat_new_stream(out, nullptr);
    audio_stream->time_base = audio->time_base;
    avcodec_parameters_from_context(audio_stream->codecpar, audio);

    sound_frame = av_frame_alloc();
    sound_frame->format = audio->sample_fmt;
    sound_frame->sample_rate = sample_rate;
    av_channel_layout_copy(&sound_frame->ch_layout, &audio->ch_layout);
    sound_frame->nb_samples = audio->frame_size > 0 ? audio->frame_size : 1024;
    if (av_frame_get_buffer(sound_frame, 0) < 0) {
        error = "out of memory";
        return false;
    }
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    if (swr_alloc_set_opts2(&to_samples, &audio->ch_layout, audio->sample_fmt, sample_rate, &mono,
                            AV_SAMPLE_FMT_FLT, sample_rate, 0, nullptr) < 0 ||
        swr_init(to_samples) < 0) {
        error = "cannot convert the sound for " + std::string(codec->name);
        return false;
    }
    synth_start(synth, sample_rate);
    return true;
}

}  // namespace

bool video_failed() {
    return failed;
}

bool video_option(const std::string& option) {
    return option == "--video" || option == "--video-size" || option == "--video-codec" ||
           option == "--video-audio-codec";
}

bool video_set_option(const std::string& option, const char* value, std::string& error) {
    if (option == "--video") {
        settings.path = value;
    } else if (option == "--video-size") {
        // Digits only on either side of the x, as a key script's numbers: no sign, no spaces.
        const std::string text = value;
        const std::size_t x = text.find('x');
        std::uint64_t w = 0;
        std::uint64_t h = 0;
        if (x == std::string::npos || !parse_script_number(text.substr(0, x), w) ||
            !parse_script_number(text.substr(x + 1), h) || w < aspect_w || h < aspect_h ||
            w > 7680 || h > 4320 || w % 2 || h % 2) {
            error = "--video-size needs WIDTHxHEIGHT, even, from 320x240 to 7680x4320";
            return false;
        }
        settings.w = static_cast<int>(w);
        settings.h = static_cast<int>(h);
    } else if (option == "--video-codec") {
        settings.video_codec = value;
    } else {
        settings.audio_codec = value;
    }
    return true;
}

namespace {
void video_clock_moved(std::uint64_t from, std::uint64_t to);
void video_speaker_changed(const speaker_state& state, std::uint64_t tick);
void video_ended(std::uint64_t now, bool with_now);
const pc_observer* video_observer() {
    static pc_observer o{};
    o.speaker_changed = video_speaker_changed;
    o.clock_moved = video_clock_moved;
    o.ended = video_ended;
    return &o;
}
}  // namespace

bool video_begin(std::string& error) {
    if (settings.path.empty()) return true;
    // A relative name means the folder the runner started in, as for the screens.
    if (settings.path[0] != '/')
        if (char* cwd = getcwd(nullptr, 0)) {
            settings.path = std::string(cwd) + "/" + settings.path;
            std::free(cwd);
        }
    av_log_set_level(AV_LOG_ERROR);
    int r = avformat_alloc_output_context2(&out, nullptr, nullptr, settings.path.c_str());
    if (r < 0 || !out) {
        error = "--video " + settings.path + ": no container FFmpeg knows by that name";
        return false;
    }
    if (!open_video(error) || !open_audio(error)) {
        error = "--video " + settings.path + ": " + error;
        return false;
    }
    if (!(out->oformat->flags & AVFMT_NOFILE) && !open_file(error)) {
        error = "cannot write " + settings.path + ": " + error;
        return false;
    }
    r = avformat_write_header(out, nullptr);
    if (r < 0) {
        std::string ignored;
        close_file(false, ignored);  // nothing of this run's is left, and nothing else touched
        error = "--video " + settings.path + ": " + av_error(r);
        return false;
    }
    packet = av_packet_alloc();
    clock_gettime(CLOCK_MONOTONIC, &started);
    active = true;
    observer_attach(video_observer());
    return true;
}

namespace {
void video_clock_moved(std::uint64_t from, std::uint64_t to) {
    if (!active || failed) return;
    for (std::uint64_t tick = from; tick < to; ++tick) write_picture(tick);
    // After a jump of the clock the handlers of the ticks passed over have yet to run: the
    // sound is rendered only as far as the changes already made.
    const std::uint64_t heard = pc_ticks_delivered() + 1;
    render_to(heard < to ? heard : to, false);
    report(to, false);
}

void video_speaker_changed(const speaker_state& state, std::uint64_t tick) {
    if (!active) return;
    const std::int64_t at = tick_position(tick) + synth_one_sample / 2;
    // A change may lie at most one block ahead of the rendering: after a jump of the clock
    // the ticks passed over sound their changes one after another.
    synthesize_to(at / synth_one_sample);
    synth_change(synth, at, state);
}

void video_ended(std::uint64_t now, bool with_now) {
    if (!active) return;
    active = false;
    const std::uint64_t end = with_now ? now + 1 : now;
    if (with_now && !failed) write_picture(now);
    render_to(end, true);
    // The sound fills the same time as the pictures, to the sample.
    if (static_cast<std::int64_t>(pending.size()) > samples_wanted - samples_sent)
        pending.resize(static_cast<std::size_t>(samples_wanted - samples_sent));
    send_sound(true);
    encode(video, video_stream, nullptr);
    encode(audio, audio_stream, nullptr);
    if (!failed) {
        const int r = av_write_trailer(out);
        if (r < 0) fail_run("cannot finish: " + av_error(r));
    }
    if (std::string why; !close_file(!failed, why) && !failed)
        fail_run("cannot write: " + (why.empty() ? std::string("the write failed") : why));
    report(end, true);
    sws_freeContext(to_encoder);
    swr_free(&to_samples);
    av_frame_free(&picture_frame);
    if (canvas_frame) canvas_frame->data[0] = nullptr;
    av_frame_free(&canvas_frame);
    av_frame_free(&sound_frame);
    av_packet_free(&packet);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    avformat_free_context(out);
    out = nullptr;
}

}  // namespace

bool video_attach(const char* path, const instrument_context&, std::string& error) {
    return video_set_option("--video", path, error);
}

bool video_written(std::string&) {
    return !video_failed();
}
