// loop_clock.h -- the time source and timed wait the main loop schedules its updates by
#pragma once

// The loop asks only this for the time and for its waits, so a test can drive the schedule by hand.
class BBLoopClock {
public:
    virtual ~BBLoopClock() = default;
    // Seconds since the clock started.
    virtual double Now() = 0;
    // Waits seconds x 1000 milliseconds, truncated toward zero.
    virtual void Sleep(double seconds) = 0;
};

// The real clock: GLFW's timer and a millisecond sleep.
BBLoopClock* bbGlfwLoopClock();
