// Checks the generated room_protocol.js against vectors the program wrote
// (room_protocol_js_test.cpp): node room_protocol_check.js room_protocol.js vectors.json
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const protocol = require(process.argv[2]);
const vectors = JSON.parse(fs.readFileSync(process.argv[3], 'utf8'));
const subtle = (globalThis.crypto && globalThis.crypto.subtle) || require('node:crypto').webcrypto.subtle;

const fromHex = (hex) => Uint8Array.from(hex.match(/../g) || [], (h) => parseInt(h, 16));
const toHex = (bytes) => Buffer.from(bytes).toString('hex');
// Bytes fields come back as Uint8Array; the vectors have plain arrays.
const plain = (v) => v instanceof Uint8Array ? Array.from(v) :
    Array.isArray(v) ? v.map(plain) :
    v && typeof v === 'object' ? Object.fromEntries(Object.entries(v).map(([k, x]) => [k, plain(x)])) : v;

async function main() {
  assert.equal(protocol.version, vectors.version);
  assert.equal(Object.keys(protocol.frames).length, vectors.frames.length, 'a frame of each kind');
  for (const {kind, hex, value} of vectors.frames) {
    assert.equal(toHex(protocol.encode(kind, value)), hex, kind + ' encoded');
    assert.deepEqual(plain(protocol.decode(fromHex(hex))), {kind, ...value}, kind + ' decoded');
  }
  for (const {hex, message} of vectors.refused) {
    assert.throws(() => protocol.decode(fromHex(hex)),
                  (e) => e instanceof protocol.FrameError && e.message === message, message);
  }
  assert.throws(() => protocol.encode('Key', {bios: 70000}), RangeError);

  // Published AES-GCM test case 16, through WebCrypto.
  const nist = await subtle.importKey(
      'raw', fromHex('feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308'),
      {name: 'AES-GCM'}, false, ['encrypt']);
  const sealed16 = await subtle.encrypt(
      {name: 'AES-GCM', iv: fromHex('cafebabefacedbaddecaf888'),
       additionalData: fromHex('feedfacedeadbeeffeedfacedeadbeefabaddad2'), tagLength: 128},
      nist, fromHex('d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72' +
                    '1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b39'));
  assert.equal(toHex(new Uint8Array(sealed16)),
               '522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa' +
               '8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662' +
               '76fc6ece0f4e1768cddf8853bb2d551b');

  // The program's seals open here, and this side seals them to the same bytes.
  const seal = vectors.seal;
  const key = await protocol.importKey(subtle, fromHex(seal.key));
  const room = fromHex(seal.room);
  const open = protocol.makeOpener(subtle, key, room);
  const sealer = protocol.makeSealer(subtle, key, room, seal.sender);
  let counter = 0n;
  for (const {frame, sealed} of seal.sealed) {
    const opened = await open(fromHex(sealed));
    assert.equal(opened.error, undefined, opened.message);
    assert.equal(toHex(opened.frame), frame);
    assert.equal(opened.senderId, seal.sender);
    assert.equal(opened.counter, ++counter);
    assert.equal(toHex(await sealer(fromHex(frame))), sealed);
  }
  const again = await open(fromHex(seal.sealed[0].sealed));
  assert.equal(again.error, 'replayed');
  const changed = fromHex(seal.sealed[1].sealed);
  changed[20] ^= 1;
  assert.equal((await open(changed)).error, 'forged');
  assert.equal((await open(new Uint8Array(27))).error, 'too-short');

  // The same link both ways.
  const invitation = protocol.parseInvitation(vectors.link);
  assert.ok(invitation, 'the program\'s link reads');
  assert.equal(toHex(invitation.room), seal.room);
  assert.equal(toHex(invitation.key), seal.key);
  assert.equal(protocol.invitationLink('https://relay.example/', invitation.room, invitation.key),
               vectors.link);
  assert.equal(protocol.parseInvitation(vectors.link.slice(0, -1)), null);
  assert.equal(protocol.parseInvitation(vectors.link + '&x=1'), null);
  console.log('room_protocol.js agrees with the program');
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
