// A stand-in for the host, for tests. It speaks the host's side of docs/host.md and decides nothing.
// A test steers it through files in its working folder (Tests/Support/StandInHost.h), which works whoever started it
// and across restarts:
//   state.json      read at the launch and for each request: how to behave, what to answer
//   stream/         one file for each piece of the event stream, sent and removed once a stream is open
//   launches.jsonl  written: what each launch was given
//   requests.jsonl  written: each request
'use strict';
const { spawn } = require('node:child_process');
const crypto = require('node:crypto');
const fs = require('node:fs');
const http = require('node:http');
const { setTimeout: sleep } = require('node:timers/promises');

const TICKET_TAG = 'tolvi-studio-v1';
const TICKET_LIFETIME_MS = 120_000;
const RECORDED_BODY_BYTES = 65_536;
const POLL_MS = 10;

const state = () => JSON.parse(fs.readFileSync('state.json', 'utf8'));
const record = (file, entry) => fs.appendFileSync(file, JSON.stringify(entry) + '\n');

const input = process.env.TOLVI_STUDIO_STDIN === '1' ? fs.readFileSync(0, 'utf8') : '';
const secret = input.split('\n')[0];
const usedNonces = new Set();
const repliesGiven = new Map();
const streams = new Set();

function accepts(ticket = '') {
  const [, time36, nonce, mac] = /^([0-9a-z]+)\.([\w-]{22})\.([\w-]{43})$/.exec(ticket) ?? [];
  if (!mac || !secret || usedNonces.has(nonce)) return false;
  usedNonces.add(nonce);
  const expected = crypto.createHmac('sha256', secret).update(`${TICKET_TAG}|${time36}|${nonce}`).digest('base64url');
  return mac === expected && Math.abs(Date.now() - parseInt(time36, 36)) < TICKET_LIFETIME_MS;
}

async function readBody(request) {
  const hash = crypto.createHash('sha256');
  const head = [];
  let size = 0;
  for await (const chunk of request) {
    hash.update(chunk);
    size += chunk.length;
    if (size <= RECORDED_BODY_BYTES) head.push(chunk);
  }
  return { body: Buffer.concat(head).toString(), size, sha256: hash.digest('hex') };
}

// The next of the replies that the test set; the last one repeats. An empty list holds the request back.
async function nextReply(call) {
  let set;
  while ((set = state().replies[call])?.list.length === 0) await sleep(POLL_MS);
  if (!set) return undefined;
  const given = repliesGiven.get(set.serial) ?? 0;
  repliesGiven.set(set.serial, given + 1);
  return set.list[Math.min(given, set.list.length - 1)];
}

// The receiver takes the phone's place.
async function shareScreen(seconds) {
  const helper = process.env.TOLVI_HELPER;
  const stream = spawn(helper, ['screen-stream', '--input', 'none'], { stdio: ['pipe', 'pipe', 'inherit'] });
  const phone = spawn(helper, ['screen-receive', '--ack', '0'], { stdio: [stream.stdout, 'ignore', 'pipe'] });
  phone.stderr.on('data', (figures) => fs.writeSync(1, `the phone measured: ${figures}`));
  await sleep(seconds * 1000);
  stream.stdin.destroy();
}

async function serve(request, response) {
  const { method, url, headers } = request;
  const call = `${method} ${url.split('?')[0]}`;
  const accepted = accepts(headers['x-tolvi-ticket']);
  const content = await readBody(request);
  record('requests.jsonl', { call, url, headers, accepted, ...content });
  if (url.startsWith('/api/') && !accepted) return response.writeHead(401).end();
  const seconds = call === 'POST /api/screen/consent' && state().sharesScreenSeconds;
  if (seconds && JSON.parse(content.body).allow) shareScreen(seconds);

  const reply = await nextReply(call);
  if (!reply && call === 'GET /api/events') {
    response.writeHead(200, { 'Content-Type': 'text/event-stream' }).flushHeaders();
    streams.add(response.on('close', () => streams.delete(response)));
    return;
  }
  const { status, body, headers: extra } = reply ?? { status: 200, body: '{}' };
  const type = url.startsWith('/api/') ? 'application/json' : 'text/html; charset=utf-8';
  response.writeHead(status, { 'Content-Type': type, ...extra }).end(body);
}

// An empty file ends the streams.
async function feedStreams() {
  for (const name of fs.readdirSync('stream').filter((entry) => /^\d+$/.test(entry)).sort()) {
    if (streams.size === 0) return;
    const piece = fs.readFileSync(`stream/${name}`);
    fs.unlinkSync(`stream/${name}`);
    for (const stream of streams) piece.length > 0 ? stream.write(piece) : stream.end();
    if (piece.length === 0) streams.clear();
    await sleep(1);
  }
}

async function main() {
  const { banner, errors, exitCode, ignoresTerm } = state();
  if (ignoresTerm) process.on('SIGTERM', () => {});
  const parent = process.ppid;
  const server = http.createServer((request, response) => serve(request, response).catch(() => response.destroy()));
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  record('launches.jsonl', { pid: process.pid, port, input, arguments: process.argv.slice(1), environment: process.env });

  if (errors) fs.writeSync(2, errors);
  if (exitCode !== undefined) process.exit(exitCode);
  fs.writeSync(1, (banner ?? 'open: http://127.0.0.1:{port}/\nPIN: 482913\n').replace('{port}', port));

  // It outlives neither its parent nor its test.
  for (; process.ppid === parent && fs.existsSync('state.json'); await sleep(POLL_MS)) await feedStreams();
  process.exit(0);
}

main();
