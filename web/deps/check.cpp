// Links every library of the web prefix and uses each a little; prints OK when all agree
// with what the desktop build gives. Built and run under node by web/deps/check.sh.
#include <SDL.h>
#include <btBulletDynamicsCommon.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <glm/glm.hpp>
#include <hb-ft.h>
#include <hb.h>
#include <kiss_fftr.h>
#include <mpg123.h>
#include <nlohmann/json.hpp>
#include <samplerate.h>
#include <sndfile.h>
#include <sqlite3.h>
#include <stb_image.h>
#include <utf8proc.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

int failures = 0;

// A failure is counted and the caller carries on, so one run can report several; callers must
// therefore guard any handle they go on to use.
void expect(bool ok, const std::string& what) {
    if (!ok) {
        std::printf("FAIL %s\n", what.c_str());
        ++failures;
    }
}

// A unit box dropped onto a plane comes to rest on it.
void bullet() {
    // The world keeps pointers to these four, so they are declared before it and destroyed after
    // it.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -9.81f, 0));

    btStaticPlaneShape groundShape(btVector3(0, 1, 0), 0);
    // Mass 0 makes the body static, so gravity does not move the ground.
    btRigidBody ground(0, nullptr, &groundShape);
    world.addRigidBody(&ground);

    // These are half extents: the box is 1 high, and its centre rests at 0.5 above the plane.
    btBoxShape boxShape(btVector3(0.5f, 0.5f, 0.5f));
    btVector3 inertia;
    boxShape.calculateLocalInertia(1, inertia);
    btDefaultMotionState motion(btTransform(btQuaternion::getIdentity(), btVector3(0, 3, 0)));
    btRigidBody box(btRigidBody::btRigidBodyConstructionInfo(1, &motion, &boxShape, inertia));
    world.addRigidBody(&box);
    // 240 steps of 1/60 s make 4 s, while the fall from 3 to 0.5 takes about 0.7 s, which leaves
    // time to settle.
    for (int i = 0; i < 240; ++i) world.stepSimulation(1.0f / 60, 1, 1.0f / 60);
    float y = box.getWorldTransform().getOrigin().getY();
    expect(std::fabs(y - 0.5f) < 0.05f, "bullet box rests at " + std::to_string(y));
    // Both bodies are destroyed before the world, being declared after it, so it must let go of
    // them first.
    world.removeRigidBody(&box);
    world.removeRigidBody(&ground);
}

void sqlite() {
    // 1 means the library was compiled in serialized mode.
    expect(sqlite3_threadsafe() == 1, "sqlite threadsafe");
    sqlite3* db = nullptr;
    expect(sqlite3_open(":memory:", &db) == SQLITE_OK, "sqlite open");
    // The recursive query yields 1 to 100, whose sum is 100 * 101 / 2 = 5050.
    const char* sql =
        "CREATE TABLE t(v INTEGER);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100)"
        " INSERT INTO t SELECT i FROM n;";
    expect(sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK, "sqlite insert");
    sqlite3_stmt* stmt = nullptr;
    // The result is not checked here: a failed prepare leaves stmt null, which both checks below
    // test before using it. The json_array column shows that the JSON functions are built in.
    sqlite3_prepare_v2(db, "SELECT sum(v), json_array(1, 2) FROM t", -1, &stmt, nullptr);
    expect(stmt && sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_int(stmt, 0) == 5050, "sqlite sum");
    expect(stmt && std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)), "[1,2]") == 0,
           "sqlite json");
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

void mpg123() {
    expect(mpg123_init() == MPG123_OK, "mpg123 init");
    int err = 0;
    mpg123_handle* h = mpg123_new(nullptr, &err);
    expect(h && err == MPG123_OK, "mpg123 handle");
    // Feed mode takes its input from memory, so no file is needed.
    expect(h && mpg123_open_feed(h) == MPG123_OK, "mpg123 feed");
    mpg123_delete(h);
}

// A WAV written and read back through memory-only I/O.
struct Memory {
    std::vector<unsigned char> bytes;
    // Reads, writes and seeks share this one position.
    sf_count_t pos = 0;
};

// The lambdas capture nothing, so they convert to the plain C function pointers the library wants;
// the Memory arrives through the user pointer instead.
SF_VIRTUAL_IO memoryIo() {
    SF_VIRTUAL_IO io{};
    io.get_filelen = [](void* m) { return sf_count_t(static_cast<Memory*>(m)->bytes.size()); };
    io.seek = [](sf_count_t off, int whence, void* p) {
        auto* m = static_cast<Memory*>(p);
        sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m->pos : sf_count_t(m->bytes.size());
        m->pos = base + off;
        return m->pos;
    };
    io.read = [](void* dst, sf_count_t n, void* p) {
        auto* m = static_cast<Memory*>(p);
        sf_count_t left = sf_count_t(m->bytes.size()) - m->pos;
        // A short read returns what is left, and a position past the end reads nothing.
        if (n > left) n = left < 0 ? 0 : left;
        std::memcpy(dst, m->bytes.data() + m->pos, size_t(n));
        m->pos += n;
        return n;
    };
    io.write = [](const void* src, sf_count_t n, void* p) {
        auto* m = static_cast<Memory*>(p);
        // The buffer grows only when a write runs past its end, so going back to rewrite the
        // header leaves the samples after it intact.
        if (m->bytes.size() < size_t(m->pos + n)) m->bytes.resize(size_t(m->pos + n));
        std::memcpy(m->bytes.data() + m->pos, src, size_t(n));
        m->pos += n;
        return n;
    };
    io.tell = [](void* p) { return static_cast<Memory*>(p)->pos; };
    return io;
}

// A tenth of a second of a 440 Hz sine at 44.1 kHz.
std::vector<short> sine() {
    std::vector<short> out(4410);
    // 4410 samples hold exactly 44 cycles, and the peak of 8000 stays well inside the range of
    // short.
    for (size_t i = 0; i < out.size(); ++i) out[i] = short(8000 * std::sin(2 * M_PI * 440 * double(i) / 44100));
    return out;
}

// Samples written and read back through memory-only I/O.
std::vector<short> sndfileRoundTrip(const std::vector<short>& out, int format, const char* name) {
    SF_VIRTUAL_IO io = memoryIo();
    Memory mem;
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 1;
    info.format = format;
    SNDFILE* w = sf_open_virtual(&io, SFM_WRITE, &info, &mem);
    // With no handle to ask, a null argument fetches the error of the last failed open.
    expect(w != nullptr, std::string(name) + " write: " + sf_strerror(nullptr));
    if (!w) return {};
    expect(sf_write_short(w, out.data(), sf_count_t(out.size())) == sf_count_t(out.size()),
           std::string(name) + " write samples");
    // Closing completes the header and writes out what the encoder still holds, so it has to come
    // before the read.
    sf_close(w);

    // Writing left the position away from the start, and the reader begins wherever it stands.
    mem.pos = 0;
    SF_INFO readInfo{};
    SNDFILE* r = sf_open_virtual(&io, SFM_READ, &readInfo, &mem);
    expect(r != nullptr, std::string(name) + " read: " + sf_strerror(nullptr));
    if (!r) return {};
    expect(readInfo.samplerate == 44100 && readInfo.channels == 1, std::string(name) + " header");
    // Twice the room lets surplus samples show up in the length instead of being cut off; the
    // vector then shrinks to the count read.
    std::vector<short> in(out.size() * 2);
    in.resize(size_t(sf_read_short(r, in.data(), sf_count_t(in.size()))));
    sf_close(r);
    return in;
}

// The sum is a double because 4410 squares of up to 64,000,000 would overflow an int. Empty input
// gives 0 instead of dividing by zero.
double rms(const std::vector<short>& v) {
    double sum = 0;
    for (short s : v) sum += double(s) * s;
    return v.empty() ? 0 : std::sqrt(sum / double(v.size()));
}

void sndfile() {
    const std::vector<short> out = sine();
    expect(sndfileRoundTrip(out, SF_FORMAT_WAV | SF_FORMAT_PCM_16, "sndfile wav") == out, "sndfile wav samples");
    // MP3 goes out through LAME and back through mpg123: lossy, so the length within a frame
    // and the loudness within a tenth.
    std::vector<short> mp3 = sndfileRoundTrip(out, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, "sndfile mp3");
    // 1152 samples are one MP3 frame. A round trip that failed returns nothing, which is 4410
    // short and so fails here too.
    expect(std::labs(long(mp3.size()) - long(out.size())) <= 1152 && std::fabs(rms(mp3) / rms(out) - 1) < 0.1,
           "sndfile mp3 frames " + std::to_string(mp3.size()) + " rms " + std::to_string(rms(mp3)));
}

// A sine at bin 5 of a 64-point real FFT peaks at bin 5.
void kissfft() {
    const int n = 64;
    kiss_fftr_cfg cfg = kiss_fftr_alloc(n, 0, nullptr, nullptr);
    std::vector<kiss_fft_scalar> in(n);
    // A real transform of 64 points gives 33 distinct bins, 0 to 32.
    std::vector<kiss_fft_cpx> out(n / 2 + 1);
    for (int i = 0; i < n; ++i) in[size_t(i)] = std::sin(2 * float(M_PI) * 5 * float(i) / n);
    kiss_fftr(cfg, in.data(), out.data());
    int peak = 0;
    for (int i = 0; i <= n / 2; ++i) {
        auto mag = [&](int k) { return std::hypot(out[size_t(k)].r, out[size_t(k)].i); };
        if (mag(i) > mag(peak)) peak = i;
    }
    expect(peak == 5, "kissfft peak " + std::to_string(peak));
    kiss_fftr_free(cfg);
}

void samplerate() {
    // Half of 4410 is 2205 frames, so 2300 leaves some slack in the output.
    std::vector<float> in(4410, 0.25f), out(2300);
    SRC_DATA d{};
    d.data_in = in.data();
    d.data_out = out.data();
    d.input_frames = long(in.size());
    d.output_frames = long(out.size());
    d.src_ratio = 0.5;
    expect(src_simple(&d, SRC_SINC_FASTEST, 1) == 0, "samplerate convert");
    expect(std::labs(d.output_frames_gen - 2205) <= 2, "samplerate frames " + std::to_string(d.output_frames_gen));
}

void text() {
    FT_Library ft = nullptr;
    expect(FT_Init_FreeType(&ft) == 0, "freetype init");
    FT_Done_FreeType(ft);

    hb_buffer_t* buf = hb_buffer_create();
    hb_buffer_add_utf8(buf, "r\xC3\xA4ikk\xC3\xB6", -1, 0, -1);
    hb_buffer_guess_segment_properties(buf);
    // The text is eight bytes, but two letters take two bytes each, so the buffer holds six code
    // points before shaping.
    expect(hb_buffer_get_length(buf) == 6, "harfbuzz buffer");
    hb_buffer_destroy(buf);
    // Only linked, to prove the FreeType bridge is in the library.
    volatile auto bridge = &hb_ft_font_create_referenced;
    // The volatile read keeps the compiler from folding this test away and dropping the reference
    // with it.
    expect(bridge != nullptr, "harfbuzz freetype bridge");

    expect(std::strlen(utf8proc_version()) > 0, "utf8proc version");
    expect(utf8proc_toupper(0xE4) == 0xC4, "utf8proc upper");
}

void headers() {
    expect(std::fabs(glm::length(glm::vec3(3, 4, 0)) - 5) < 1e-6f, "glm");
    expect(nlohmann::json::parse(R"({"laps": 3})").at("laps") == 3, "nlohmann json");
    int w = 0, h = 0, c = 0;
    const unsigned char notAnImage[4] = {1, 2, 3, 4};
    expect(stbi_info_from_memory(notAnImage, 4, &w, &h, &c) == 0, "stb rejects junk");
}

void runtime() {
    int fromThread = 0;
    std::thread t([&] { fromThread = 42; });
    // The join must come before the check: it makes the thread's write visible here and keeps the
    // captured local alive long enough.
    t.join();
    expect(fromThread == 42, "threads");
    bool caught = false;
    // Emscripten leaves exception catching off by default, and without it the throw would end the
    // program here.
    try {
        throw std::runtime_error("thrown");
    } catch (const std::runtime_error&) {
        caught = true;
    }
    expect(caught, "exceptions");
}

}  // namespace

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

int main() {
    // No subsystem is requested, so this needs neither a display nor an audio device under node.
    expect(SDL_Init(0) == 0, std::string("SDL_Init: ") + SDL_GetError());
    SDL_Quit();
    bullet();
    sqlite();
    mpg123();
    sndfile();
    kissfft();
    samplerate();
    text();
    headers();
    runtime();
    if (failures == 0) std::printf("OK\n");
    // The exit status carries the verdict as well, so a calling script need not parse the output.
    return failures == 0 ? 0 : 1;
}
