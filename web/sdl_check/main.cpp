// A small page that uses every library of the browser build the way the game will (a window
// and renderer, a pre-rasterised picture, text in the bundled font, a PNG written and read
// back, a Box2D body, a WAV through libsndfile into OpenAL, the compat header's coroutines
// and float text) on the browser's animation frame, then publishes what it saw as
// window.qsCheck for web/browser_check.mjs to judge.
#include <AL/al.h>
#include <AL/alc.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>
#include <box2d/box2d.h>
#include <emscripten.h>
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/compat/std_compat.h"

namespace {

constexpr int kWidth = 360;
constexpr int kHeight = 640;
constexpr int kFramesToRun = 30;
constexpr SDL_Color kSea{18, 52, 86, 255};

struct Check {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* picture = nullptr;
  SDL_Texture* text = nullptr;
  SDL_Rect pictureRect{};
  SDL_Rect textRect{};
  b2World* world = nullptr;
  b2Body* box = nullptr;
  int frames = 0;
  double firstFrameMs = 0;
  double lastFrameMs = 0;
  nlohmann::ordered_json result;
};

Check check;

// A coroutine that suspends once, driven through the shimmed std names.
struct Steps {
  struct promise_type {
    int value = 0;
    Steps get_return_object() { return Steps{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    std::suspend_always yield_value(int v) noexcept {
      value = v;
      return {};
    }
    void return_void() noexcept {}
    void unhandled_exception() { throw; }
  };
  std::coroutine_handle<promise_type> handle;
};

Steps CountTo(int n) {
  for (int i = 1; i <= n; ++i) co_yield i;
}

int RunCoroutine() {
  Steps steps = CountTo(3);
  int last = 0;
  while (true) {
    steps.handle.resume();
    if (steps.handle.done()) break;
    last = steps.handle.promise().value;
  }
  steps.handle.destroy();
  return last;
}

// Coroutines that await coroutines, each handing control straight to the next when it ends
// (an await_suspend returning a handle, kept out of line as the game's routines are): the
// handoff that does not compile without wasm tail calls. Clang 14 still does not make it a
// true tail call here (a chain of some 100000 overflows the stack), so the chain is short.
struct Chained {
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;
  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    [[gnu::noinline]] std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };
  struct promise_type {
    std::coroutine_handle<> continuation = std::noop_coroutine();
    Chained get_return_object() { return Chained{Handle::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() { throw; }
  };
  bool await_ready() noexcept { return false; }
  [[gnu::noinline]] std::coroutine_handle<> await_suspend(std::coroutine_handle<> waiting) noexcept {
    handle.promise().continuation = waiting;
    return handle;
  }
  void await_resume() noexcept { handle.destroy(); }
  Handle handle;
};

std::coroutine_handle<> Chained::FinalAwaiter::await_suspend(Handle h) noexcept { return h.promise().continuation; }

Chained Leaf(int& count) {
  ++count;
  co_return;
}

Chained Chain(int& count, int length) {
  for (int i = 0; i < length; ++i) co_await Leaf(count);
}

int RunChain(int length) {
  int count = 0;
  Chained chain = Chain(count, length);
  chain.handle.resume();
  const bool done = chain.handle.done();
  chain.handle.destroy();
  return done ? count : -1;
}

double ShortestDouble(float value) {
  char text[32];
  auto written = qs::compat::ToChars(text, text + sizeof text, value);
  double out = 0;
  qs::compat::FromChars(text, written.ptr, out);
  return out;
}

// Floats (from a fixed sweep of bit patterns) whose shortest text does not read back as
// themselves through this library's printf and strtof.
int FloatTextMisreads() {
  int misreads = 0;
  uint32_t bits = 12345;
  for (int i = 0; i < 5000; ++i) {
    bits = bits * 1664525u + 1013904223u;
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) continue;
    char text[32];
    auto written = qs::compat::ToChars(text, text + sizeof text, value);
    float back = 0;
    auto read = qs::compat::FromChars(text, written.ptr, back);
    if (read.ec != std::errc{} || read.ptr != written.ptr || back != value) ++misreads;
  }
  return misreads;
}

// Decodes the WAV with libsndfile and queues it on an OpenAL source: what the game's audio
// clips and sources do.
void CheckSound(const char* path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path, SFM_READ, &info);
  if (!file) {
    check.result["sound_error"] = sf_strerror(nullptr);
    return;
  }
  std::vector<int16_t> samples(static_cast<size_t>(info.frames * info.channels));
  sf_count_t got = sf_readf_short(file, samples.data(), info.frames);
  sf_close(file);
  check.result["sound_frames"] = got;
  check.result["sound_rate"] = info.samplerate;

  ALCdevice* device = alcOpenDevice(nullptr);
  ALCcontext* context = device ? alcCreateContext(device, nullptr) : nullptr;
  if (!context || !alcMakeContextCurrent(context)) {
    check.result["al_error"] = "no OpenAL device or context";
    return;
  }
  ALuint buffer = 0, source = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, info.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
               static_cast<ALsizei>(samples.size() * sizeof(int16_t)), info.samplerate);
  alGenSources(1, &source);
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
  alSourcef(source, AL_GAIN, 0.2f);
  alSourcePlay(source);
  ALint state = 0;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  check.result["al_error_code"] = alGetError();
  check.result["al_playing"] = state == AL_PLAYING;
}

void CheckPngRoundTrip() {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 7, 5, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 200, 100, 50, 255));
  int saved = IMG_SavePNG(surface, "/tmp/round_trip.png");
  SDL_FreeSurface(surface);
  SDL_Surface* back = saved == 0 ? IMG_Load("/tmp/round_trip.png") : nullptr;
  check.result["png_round_trip"] = back ? std::to_string(back->w) + "x" + std::to_string(back->h) : IMG_GetError();
  if (back) SDL_FreeSurface(back);
}

bool Setup() {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    check.result["sdl_error"] = SDL_GetError();
    return false;
  }
  check.window = SDL_CreateWindow("check", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth, kHeight, 0);
  check.renderer = check.window ? SDL_CreateRenderer(check.window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (!check.renderer) {
    check.result["sdl_error"] = SDL_GetError();
    return false;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(check.renderer, &info);
  check.result["renderer"] = info.name;

  // The art arrives rasterised at build time; the page only decodes PNGs.
  SDL_Surface* png = IMG_Load("/assets/picture.png");
  if (png) {
    check.result["picture"] = std::to_string(png->w) + "x" + std::to_string(png->h);
    check.picture = SDL_CreateTextureFromSurface(check.renderer, png);
    check.pictureRect = {(kWidth - png->w) / 2, 120, png->w, png->h};
    SDL_FreeSurface(png);
  } else {
    check.result["picture_error"] = IMG_GetError();
  }

  if (TTF_Init() == 0) {
    if (TTF_Font* font = TTF_OpenFont("/assets/DejaVuSans.ttf", 28)) {
      SDL_Surface* text = TTF_RenderUTF8_Blended(font, "Quayside on the web", SDL_Color{255, 255, 255, 255});
      if (text) {
        check.result["text"] = std::to_string(text->w) + "x" + std::to_string(text->h);
        check.text = SDL_CreateTextureFromSurface(check.renderer, text);
        check.textRect = {(kWidth - text->w) / 2, 40, text->w, text->h};
        SDL_FreeSurface(text);
      }
      TTF_CloseFont(font);
    } else {
      check.result["text_error"] = TTF_GetError();
    }
  }

  check.world = new b2World(b2Vec2(0.0f, -10.0f));
  b2BodyDef ground;
  b2PolygonShape groundBox;
  groundBox.SetAsBox(50.0f, 1.0f);
  check.world->CreateBody(&ground)->CreateFixture(&groundBox, 0.0f);
  b2BodyDef boxDef;
  boxDef.type = b2_dynamicBody;
  boxDef.position.Set(0.0f, 4.0f);
  check.box = check.world->CreateBody(&boxDef);
  b2PolygonShape boxShape;
  boxShape.SetAsBox(1.0f, 1.0f);
  check.box->CreateFixture(&boxShape, 1.0f);

  CheckSound("/assets/sound.wav");
  CheckPngRoundTrip();
  check.result["coroutine_last"] = RunCoroutine();
  check.result["coroutine_chain"] = RunChain(1000);
  check.result["shortest_tenth"] = ShortestDouble(0.1f);
  check.result["float_text_misreads"] = FloatTextMisreads();
  return true;
}

// EM_JS rather than EM_ASM: EM_ASM's $0 trips -Wpedantic.
EM_JS(void, PublishJson, (const char* text), { window.qsCheck = JSON.parse(UTF8ToString(text)); });

void Publish() { PublishJson(check.result.dump().c_str()); }

void Frame() {
  const double now = emscripten_get_now();
  if (check.frames == 0) check.firstFrameMs = now;
  check.lastFrameMs = now;
  ++check.frames;

  check.world->Step(1.0f / 60.0f, 8, 3);

  SDL_SetRenderDrawColor(check.renderer, kSea.r, kSea.g, kSea.b, 255);
  SDL_RenderClear(check.renderer);
  // The box's height drawn as a bar, so a screenshot shows the physics ran.
  const float y = check.box->GetPosition().y;
  SDL_Rect bar{40, 600 - static_cast<int>(y * 40.0f), 40, 40};
  SDL_SetRenderDrawColor(check.renderer, 240, 180, 40, 255);
  SDL_RenderFillRect(check.renderer, &bar);
  if (check.picture) SDL_RenderCopy(check.renderer, check.picture, nullptr, &check.pictureRect);
  if (check.text) SDL_RenderCopy(check.renderer, check.text, nullptr, &check.textRect);

  if (check.frames == kFramesToRun) {
    // Read back before presenting: WebGL may clear the drawing buffer once it is shown.
    uint8_t pixel[4] = {};
    SDL_Rect at{kWidth - 10, kHeight - 10, 1, 1};
    SDL_RenderReadPixels(check.renderer, &at, SDL_PIXELFORMAT_RGBA32, pixel, 4);
    check.result["pixel"] = {pixel[0], pixel[1], pixel[2]};
    check.result["frames"] = check.frames;
    check.result["box_y"] = y;
    check.result["frame_ms"] = (check.lastFrameMs - check.firstFrameMs) / (kFramesToRun - 1);
    check.result["done"] = true;
    Publish();
  }
  SDL_RenderPresent(check.renderer);
}

}  // namespace

int main() {
  if (!Setup()) {
    check.result["done"] = true;
    Publish();
    return 1;
  }
  // The browser's animation frame drives the loop; main returns to the page at once.
  emscripten_set_main_loop(Frame, 0, 0);
  return 0;
}
