// The game's sound through Web Audio: the program hands over blocks of samples, each with the
// machine time it starts at; the page plays them on the audio clock, and lets the audio context
// sleep while nothing is scheduled.
import { stats } from './events.js';
import { say } from './words.js';

const AudioContextClass = window.AudioContext || window.webkitAudioContext;
export const hasWebAudio = !!AudioContextClass;

export const audio = {
  ctx: null,
  gain: null,
  on: true,
  offset: undefined,  // audio clock minus machine clock
  start() {
    if (!AudioContextClass) return;
    try {
      this.ctx = new AudioContextClass();
      this.gain = this.ctx.createGain();
      this.gain.connect(this.ctx.destination);
      this.ctx.resume();
    } catch (e) {
      this.ctx = null;
      say('Web Audio could not start: the game will play without sound.');
    }
  },
  play(ptr, n, start, now) {
    if (!this.ctx || !this.on) return;
    const ctx = this.ctx;
    const offset = ctx.currentTime - now;
    // The two clocks drift slowly; follow them only when they have moved apart.
    if (this.offset === undefined || Math.abs(offset - this.offset) > 0.04) this.offset = offset;
    const samples = new Float32Array(Module.HEAPF32.buffer, ptr, n);
    const buffer = ctx.createBuffer(1, n, ctx.sampleRate);
    buffer.copyToChannel(samples, 0);
    const source = ctx.createBufferSource();
    source.buffer = buffer;
    source.connect(this.gain);
    const when = Math.max(ctx.currentTime, start + this.offset);
    source.start(when);
    this.keepAwakeUntil(when + n / ctx.sampleRate);
    stats.tonesScheduled++;
    stats.samplesScheduled += n;
    if (samples.some((v) => v !== 0)) stats.audibleBlocks++;
  },
  // A running audio context costs the tab a thread's work even in silence: it sleeps while
  // nothing is scheduled and wakes with the next sound.
  until: 0,
  sleeper: 0,
  keepAwakeUntil(end) {
    const ctx = this.ctx;
    if (ctx.state === 'suspended' && !this.held) ctx.resume();
    this.until = Math.max(this.until, end);
    clearTimeout(this.sleeper);
    this.sleeper = setTimeout(() => this.sleepIfQuiet(), 1000);
  },
  sleepIfQuiet() {
    const ctx = this.ctx;
    if (ctx.currentTime >= this.until) {
      ctx.suspend();
    } else {
      this.sleeper = setTimeout(() => this.sleepIfQuiet(), 500);
    }
  },
  // A hidden tab holds its sound: what was scheduled waits, and plays on when shown.
  held: false,
  pause() {
    this.held = true;
    if (this.ctx) this.ctx.suspend();
  },
  resume() {
    this.held = false;
    if (this.ctx && this.ctx.currentTime < this.until) this.ctx.resume();
  },
  level: 1,
  applyGain() {
    if (this.ctx) this.gain.gain.value = this.on ? this.level : 0;
  },
  toggle() {
    this.on = !this.on;
    this.applyGain();
    const b = document.getElementById('sound');
    b.textContent = this.on ? 'Sound on' : 'Sound off';
    if (!this.on && window.speechSynthesis) window.speechSynthesis.cancel();
    b.setAttribute('aria-pressed', this.on ? 'true' : 'false');
  },
};
