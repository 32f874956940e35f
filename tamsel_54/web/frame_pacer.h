/* Paces the browser build's frames to at most a given rate, whatever the
   display's refresh rate: on a 120 or 144 Hz display the page's animation
   frames come two or more per game frame, and every frame-counted time
   (the feedback toast, the study screen's guard) would run fast. */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TamselFramePacer {
    double period_ms;
    double next_ms;
    int started;
} TamselFramePacer;

void tamsel_frame_pacer_init(TamselFramePacer* pacer, double frames_per_second);

/* Given an animation frame's time stamp in milliseconds, whether a game frame
   runs in it. The deadline advances by whole periods, so the part of a period
   left over carries into the next and the rate averages out exactly. */
int tamsel_frame_pacer_due(TamselFramePacer* pacer, double now_ms);

#ifdef __cplusplus
}
#endif
