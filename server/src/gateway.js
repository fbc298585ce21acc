'use strict';
// A stand-in for the web payment gateway: "/pg/send" opens a payment, "/pg/<token>" is the page
// where the player pays or cancels (each a POST from the page), and the payment-result page shows how
// it ended. Paying credits the web payment named by the user token in the payment's redirect address,
// in the same transaction that closes the payment (the store's payGatewayPayment), so a payment is
// never closed without its credit. A payment returns the browser only to the configured
// payment-result page.
const express = require('express');
const { shape, isInt, text } = require('./validate');
const { sameText } = require('./signing');

function pathOf(uri) {
  return new URL(uri).pathname.replace(/\/+$/, '');
}

function page(title, lines) {
  const escape = (s) => String(s).replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);
  return `<!DOCTYPE html><html><head><meta charset="utf-8"><title>${escape(title)}</title></head><body>`
    + `<h1>${escape(title)}</h1>${lines.map((l) => `<p>${l}</p>`).join('')}</body></html>`;
}

function userTokenOf(redirect) {
  try {
    return new URL(redirect).searchParams.get('user_token');
  } catch {
    return null;
  }
}

// Whether uri is the payment-result page with a user token. `host` is where that page is served: the
// configured host, or, for a page that this server's REST listener serves, the host the client reached
// it by (its port is bound at start, and a LAN player knows it by another name).
function isResultAddress(uri, want, host) {
  let url;
  try {
    url = new URL(uri);
  } catch {
    return false;
  }
  const keys = [...url.searchParams.keys()];
  return url.protocol === want.protocol && url.host === host && url.pathname === want.pathname
    && url.username === '' && url.password === '' && keys.length === 1 && keys[0] === 'user_token' && url.hash === '';
}

// priceOf(coin): what a pack costs on the gateway; onPaid({userId, coin}) once one is credited.
function gatewayRoutes(app, { store, settings, priceOf, onPaid }) {
  const gateway = express.Router();
  // Express 4 does not catch a handler's rejected promise.
  const handle = (fn) => (req, res, next) => fn(req, res).catch(next);
  const result = new URL(settings.gatewayRedirectUri);
  const followsRest = result.origin === new URL(settings.serverUri).origin;
  const resultHost = (req) => (followsRest ? req.get('host') : result.host);

  gateway.post('/pg/send', handle(async (req, res) => {
    let request = null;
    try {
      request = shape(JSON.parse(Buffer.isBuffer(req.body) ? req.body.toString('utf8') : ''), {
        api: (v) => typeof v === 'string',
        amount: (v) => isInt(v) && v > 0,
        redirect: text(2048),
      });
    } catch {
      request = null;
    }
    if (!request) {
      req.refusal = 'bad payment request';
      res.status(400).type('application/json')
        .send(JSON.stringify({ status: 0, errorCode: -1, errorMessage: 'bad request' }));
      return;
    }
    if (!sameText(request.api, settings.gatewayApiKey)) {
      req.refusal = 'wrong api key';
      res.status(403).type('application/json')
        .send(JSON.stringify({ status: 0, errorCode: -2, errorMessage: 'wrong api key' }));
      return;
    }
    if (!isResultAddress(request.redirect, result, resultHost(req))) {
      req.refusal = 'redirect elsewhere than the payment-result page';
      res.status(400).type('application/json')
        .send(JSON.stringify({ status: 0, errorCode: -3, errorMessage: 'redirect not allowed' }));
      return;
    }
    const token = await store.createGatewayPayment(request.amount, request.redirect);
    res.status(200).type('application/json').send(JSON.stringify({ status: 1, token }));
  }));

  gateway.get('/pg/:token', handle(async (req, res) => {
    // The token opens the payment page: it stays out of the request log.
    req.logPath = `${req.baseUrl}/pg/<token>`;
    const payment = await store.gatewayPayment(req.params.token);
    if (!payment) {
      res.status(404).type('text/html').send(page('Payment not found', []));
      return;
    }
    // Looking at the page never pays: paying and cancelling are the page's two forms, sent as POST.
    const token = encodeURIComponent(payment.token);
    const open = payment.state === 'open';
    res.status(200).type('text/html').send(page(open ? 'Payment' : 'Payment closed', [
      `Amount: ${payment.amount}`,
      ...(open ? [`<form method="post" action="${token}/pay"><button name="pay" type="submit">Pay</button></form>`,
        `<form method="post" action="${token}/cancel"><button name="cancel" type="submit">Cancel</button></form>`]
        : []),
    ]));
  }));

  // Both end the payment page once and send the browser on to the payment-result page.
  const finish = (outcome) => handle(async (req, res) => {
    const payment = await store.gatewayPayment(req.params.token);
    if (!payment) {
      res.status(404).type('text/html').send(page('Payment not found', []));
      return;
    }
    const userToken = userTokenOf(payment.redirect) || '';
    if (outcome === 'pay') {
      // A payment the shop refused (its amount, its token) is not taken: the store marks it failed.
      const paid = await store.payGatewayPayment(payment.token, userToken, priceOf);
      if (paid.result === 'paid') onPaid(paid);
      req.refusal = paid.result === 'paid' ? undefined : `payment ${paid.result}`;
    } else if (outcome === 'cancel') {
      await store.cancelGatewayPayment(payment.token);
    }
    const back = isResultAddress(payment.redirect, result, resultHost(req)) ? payment.redirect
      : `${result.pathname}?user_token=${encodeURIComponent(userToken)}`;
    res.redirect(303, back);
  });
  gateway.post('/pg/:token/pay', finish('pay'));
  gateway.post('/pg/:token/cancel', finish('cancel'));

  app.use(pathOf(settings.gatewayUri) || '/', gateway);

  app.get(result.pathname, handle(async (req, res) => {
    const userToken = typeof req.query.user_token === 'string' ? req.query.user_token : '';
    const payment = userToken ? await store.webPayment(userToken) : undefined;
    const state = payment ? payment.state : 'unknown';
    const titles = { paid: 'Payment received', open: 'Payment not completed', failed: 'Payment failed' };
    res.status(payment ? 200 : 404).type('text/html').send(page(titles[state] || 'Payment not found', []));
  }));
}

module.exports = { gatewayRoutes };
