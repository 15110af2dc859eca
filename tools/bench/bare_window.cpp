// The yardstick for the game's idle cost in a window: a bare SDL2 window with the game's
// renderer flags that draws one 960 x 640 picture and presents it 60 times a second.
//
//     bare_window [SECONDS]     (default 10; then it exits 0)
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* win = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960,
                                       640, SDL_WINDOW_RESIZABLE | SDL_WINDOW_OPENGL);
    SDL_Renderer* r =
        win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE)
            : nullptr;
    if (!r) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    std::vector<Uint32> px(960 * 640);
    for (int y = 0; y < 640; ++y)
        for (int x = 0; x < 960; ++x) px[size_t(y) * 960 + size_t(x)] = 0xff000000u | Uint32(x * y);
    SDL_Texture* tex =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 960, 640);
    SDL_UpdateTexture(tex, nullptr, px.data(), 960 * 4);

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto next = start;
    while (std::chrono::duration<double>(Clock::now() - start).count() < seconds) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) return 0;
        SDL_RenderClear(r);
        SDL_RenderCopy(r, tex, nullptr, nullptr);
        SDL_RenderPresent(r);
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
    }
    SDL_DestroyTexture(tex);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(win);
    SDL_Quit();
    return 0;
}
