#include "frame_pacer.h"

/* A 60 Hz display's time stamps wander a little around its period; this much
   early still counts as on time, so that such a display steps every frame. */
static const double SLACK_MS = 1.0;

void tamsel_frame_pacer_init(TamselFramePacer* pacer, double frames_per_second) {
    pacer->period_ms = 1000.0 / frames_per_second;
    pacer->next_ms = 0.0;
    pacer->started = 0;
}

int tamsel_frame_pacer_due(TamselFramePacer* pacer, double now_ms) {
    if (!pacer->started) {
        pacer->started = 1;
        pacer->next_ms = now_ms + pacer->period_ms;
        return 1;
    }
    if (now_ms + SLACK_MS < pacer->next_ms) return 0;
    pacer->next_ms += pacer->period_ms;
    /* Behind by a period or more (a hidden tab, a stall): start afresh rather
       than run the missed frames back to back. */
    if (pacer->next_ms <= now_ms) pacer->next_ms = now_ms + pacer->period_ms;
    return 1;
}
