/* keylatency: how long a key press takes to reach the game window's screen, measured from outside
 * the game. It presses a key with XTest and waits for the window's next damage (XDamage). Each
 * press is made right after one of the game's periodic redraws, so that the monsters' animation
 * tick never counts as the answer to a key.
 *
 *   keylatency <window id> [presses] [key name]
 *
 * Prints every delay and the median in milliseconds. */
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double nowMs(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

/* Waits for the next damage event of the window, at most timeout ms; its time, or -1. */
static double nextDamage(Display* d, int damageEvent, double timeout) {
  const double end = nowMs() + timeout;
  for (;;) {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == damageEvent + XDamageNotify) {
        XDamageSubtract(d, ((XDamageNotifyEvent*)&e)->damage, None, None);
        return nowMs();
      }
    }
    const double left = end - nowMs();
    if (left <= 0) return -1;
    struct pollfd p = {ConnectionNumber(d), POLLIN, 0};
    poll(&p, 1, (int)left + 1);
  }
}

static void drain(Display* d, int damageEvent, double quiet) {
  while (nextDamage(d, damageEvent, quiet) >= 0) {
  }
}

static int cmp(const void* a, const void* b) {
  double x = *(const double*)a, y = *(const double*)b;
  return x < y ? -1 : x > y;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: keylatency <window id> [presses] [key name]\n");
    return 2;
  }
  Window win = (Window)strtoul(argv[1], NULL, 0);
  int presses = argc > 2 ? atoi(argv[2]) : 30;
  const char* keyName = argc > 3 ? argv[3] : "z";
  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "keylatency: no display\n");
    return 1;
  }
  int damageEvent, damageError;
  if (!XDamageQueryExtension(d, &damageEvent, &damageError)) {
    fprintf(stderr, "keylatency: the X server has no DAMAGE extension\n");
    return 1;
  }
  XDamageCreate(d, win, XDamageReportRawRectangles);
  XSync(d, False);
  KeyCode key = XKeysymToKeycode(d, XStringToKeysym(keyName));
  double* delays = calloc(presses, sizeof(double));
  int n = 0;
  drain(d, damageEvent, 100);
  for (int i = 0; i < presses; ++i) {
    /* Right after a periodic redraw: the next one is a whole tick away. */
    if (nextDamage(d, damageEvent, 2000) < 0) fprintf(stderr, "keylatency: no periodic redraw seen\n");
    drain(d, damageEvent, 5);
    const double t0 = nowMs();
    XTestFakeKeyEvent(d, key, True, 0);
    XFlush(d);
    const double t1 = nextDamage(d, damageEvent, 250);
    XTestFakeKeyEvent(d, key, False, 0);
    XFlush(d);
    if (t1 >= 0) {
      delays[n++] = t1 - t0;
      printf("%.2f\n", t1 - t0);
    }
    drain(d, damageEvent, 20);
  }
  qsort(delays, n, sizeof(double), cmp);
  if (n > 0) printf("median %.2f ms over %d presses\n", delays[n / 2], n);
  XCloseDisplay(d);
  return n > 0 ? 0 : 1;
}
