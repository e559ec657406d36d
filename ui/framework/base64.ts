// Bytes as base64 text and back, with the script engine's own conversions where it has them.
type NativeBase64 = {
  fromBase64?: (text: string) => Uint8Array<ArrayBuffer>;
};

export function from_base64(text: string): ArrayBuffer {
  const native = (Uint8Array as unknown as NativeBase64).fromBase64;
  if (native) return native(text).buffer;
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes.buffer;
}

export function to_base64(bytes: Uint8Array | Uint8ClampedArray): string {
  const view = new Uint8Array(bytes.buffer, bytes.byteOffset, bytes.byteLength) as Uint8Array & {
    toBase64?: () => string;
  };
  if (view.toBase64) return view.toBase64();
  let text = "";
  const CHUNK = 0x6000;
  for (let i = 0; i < view.length; i += CHUNK)
    text += String.fromCharCode.apply(null, view.subarray(i, i + CHUNK) as unknown as number[]);
  return btoa(text);
}
