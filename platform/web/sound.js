// The speaker through the page's audio. The samples come from the backend's synthesis, asked for
// on the clock of the machine so that each change sounds at the sample of its tick. An
// AudioWorklet plays them where the browser allows one (a secure context: https, localhost,
// file://); elsewhere (plain http from another host) a ScriptProcessor, the one way left there.
(function () {
  const z = zantor;
  const block = 1024; // the ScriptProcessor's samples at a time
  // Seconds of sound the browser hands its device at a time: shorter buffers wake its audio
  // threads more often (three times at its "interactive" 10 ms), and they were over a quarter
  // of the page's CPU at 21 ms. A little latency, which a game of 18 steps a second can spare.
  const deviceBuffer = 0.03;
  // The worklet plays each block it is sent at the frame of the audio clock the block names,
  // and silence where it has none; a block come late loses what is already past. The samples
  // wait in a ring indexed by that frame, and nothing is allocated while it plays.
  const processor = `
    class SpeakerFeed extends AudioWorkletProcessor {
      constructor() {
        super();
        this.ring = new Float32Array(1 << 16);
        this.port.onmessage = (e) => {
          const { at, samples } = e.data;
          const mask = this.ring.length - 1;
          const end = Math.min(at + samples.length, currentFrame + this.ring.length);
          for (let f = Math.max(at, currentFrame); f < end; ++f)
            this.ring[f & mask] = samples[f - at];
        };
      }
      process(inputs, outputs) {
        const out = outputs[0][0];
        const ring = this.ring;
        const mask = ring.length - 1;
        for (let i = 0, f = currentFrame; i < out.length; ++i, ++f) {
          out[i] = ring[f & mask];
          ring[f & mask] = 0;
        }
        return true;
      }
    }
    registerProcessor('zantor-speaker', SpeakerFeed);`;

  // The next `n` samples as floats, or silence before the backend has its stream.
  function fill(out, rate) {
    const at = Module._web_audio_fill(out.length, z.elapsed());
    if (!at) {
      out.fill(0);
    } else {
      const samples = HEAP16.subarray(at >> 1, (at >> 1) + out.length);
      for (let i = 0; i < out.length; ++i) out[i] = samples[i] / 32768;
    }
    zantorSettings.scale(out, rate);
    if (z.audioTap) z.audioTap(out, rate);
  }

  function scriptProcessor(audio) {
    const node = audio.createScriptProcessor(block, 1, 1);
    node.onaudioprocess = (e) => fill(e.outputBuffer.getChannelData(0), audio.sampleRate);
    node.connect(audio.destination);
    Module._web_audio_start(audio.sampleRate);
    z.audioNode = node;
    z.audioPath = 'ScriptProcessor';
  }

  // The worklet is fed from the game's own wakes, once a tick, rather than at its request:
  // each feed keeps a tick's samples and some to spare queued ahead of the audio clock.
  let feed = null;
  async function worklet(audio) {
    // A data: address, as a blob: one made from file:// has an origin the worklet refuses.
    await audio.audioWorklet.addModule(`data:text/javascript,${encodeURIComponent(processor)}`);
    const node = new AudioWorkletNode(audio, 'zantor-speaker',
      { numberOfInputs: 0, outputChannelCount: [1] });
    node.connect(audio.destination);
    Module._web_audio_start(audio.sampleRate);
    const rate = audio.sampleRate;
    const tick = Math.ceil((rate * zantorPc.countsPerTick) / zantorPc.inputHz);
    const ahead = tick + Math.ceil(rate * (0.03 + (audio.baseLatency || 0.02)));
    let next = -1; // the audio clock's frame where the next block starts
    feed = () => {
      const now = Math.round(audio.currentTime * rate);
      // Run dry (or just begun): start again a little ahead of the clock.
      if (next < now + 256) next = now + 256;
      let want = now + ahead - next;
      while (want > 0) {
        const samples = new Float32Array(Math.min(want, 4096));
        fill(samples, rate);
        // Copied, not transferred: Debian's Chromium 156 crashes the page when a buffer is
        // transferred to a worklet's port that has never sent anything.
        node.port.postMessage({ at: next, samples });
        next += samples.length;
        want -= samples.length;
      }
    };
    z.audioNode = node;
    z.audioPath = 'AudioWorklet';
  }
  z.feedSound = () => {
    if (feed && z.audio.state === 'running') feed();
  };

  // Called at the first gesture: the context starts running at once.
  z.openSound = () => {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context || !Module._web_audio_start) return;
    let audio;
    try {
      audio = new Context({ latencyHint: deviceBuffer, sampleRate: 24000 });
    } catch (err) {
      return; // no sound on this browser: the game plays on in silence
    }
    z.audio = audio;
    if (audio.audioWorklet && typeof AudioWorkletNode === 'function') {
      worklet(audio).catch(() => scriptProcessor(audio));
    } else {
      scriptProcessor(audio);
    }
  };
})();
