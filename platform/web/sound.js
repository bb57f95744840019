// The speaker through the page's audio. The samples come from the backend's synthesis, asked for
// on the clock of the machine so that each change sounds at the sample of its tick. An
// AudioWorklet plays them where the browser allows one (a secure context: https, localhost,
// file://); elsewhere (plain http from another host) a ScriptProcessor, the one way left there.
(function () {
  const z = zantor;
  const block = 1024; // samples made at a time
  // The worklet plays the blocks it is sent and asks for the next while one is left to play.
  const processor = `
    class SpeakerFeed extends AudioWorkletProcessor {
      constructor() {
        super();
        this.blocks = [];
        this.at = 0;
        this.queued = 0;
        this.asked = false;
        this.port.onmessage = (e) => {
          this.blocks.push(e.data);
          this.queued += e.data.length;
          this.asked = false;
        };
      }
      process(inputs, outputs) {
        const out = outputs[0][0];
        let i = 0;
        while (i < out.length && this.blocks.length) {
          const b = this.blocks[0];
          const n = Math.min(out.length - i, b.length - this.at);
          out.set(b.subarray(this.at, this.at + n), i);
          i += n;
          this.at += n;
          this.queued -= n;
          if (this.at === b.length) {
            this.blocks.shift();
            this.at = 0;
          }
        }
        if (this.queued <= ${block} && !this.asked) {
          this.asked = true;
          this.port.postMessage(0);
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

  async function worklet(audio) {
    // A data: address, as a blob: one made from file:// has an origin the worklet refuses.
    await audio.audioWorklet.addModule(`data:text/javascript,${encodeURIComponent(processor)}`);
    const node = new AudioWorkletNode(audio, 'zantor-speaker',
      { numberOfInputs: 0, outputChannelCount: [1] });
    node.port.onmessage = () => {
      const out = new Float32Array(block);
      fill(out, audio.sampleRate);
      node.port.postMessage(out, [out.buffer]);
    };
    node.connect(audio.destination);
    Module._web_audio_start(audio.sampleRate);
    z.audioNode = node;
    z.audioPath = 'AudioWorklet';
  }

  // Called at the first gesture: the context starts running at once.
  z.openSound = () => {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context || !Module._web_audio_start) return;
    let audio;
    try {
      audio = new Context({ latencyHint: 'playback', sampleRate: 24000 });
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
